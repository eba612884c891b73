#include "text/utf8_repair.h"

#include "text/cp1251.h"

namespace kestrova {
namespace {

// Length of the character a lead byte starts, or 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if ((lead & 0xE0) == 0xC0)
    return 2;
  if ((lead & 0xF0) == 0xE0)
    return 3;
  if ((lead & 0xF8) == 0xF0)
    return 4;
  return 0;
}

}  // namespace

std::string replaceInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = sequenceLength(static_cast<unsigned char>(text[pos]));
    if (len != 0 && len <= text.size() - pos && isValidUtf8(text.substr(pos, len))) {
      out.append(text.substr(pos, len));
      pos += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++pos;
    }
  }
  return out;
}

}  // namespace kestrova

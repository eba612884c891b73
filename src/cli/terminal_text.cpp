/*
 * Makes text fit to print on a terminal, with terminalText doing the replacing and the other two
 * functions preparing their input for it, by splitting lines or by converting from Windows-1251.
 */
#include "terminal_text.h"

#include "text/cp1251.h"
#include "text/utf8.h"

namespace kestrova::cli {

std::string terminalText(std::string_view utf8) {
  const std::string valid = replaceInvalidUtf8(utf8);
  std::string text;
  text.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto b = static_cast<unsigned char>(valid[i]);
    // C2 98 is one control and gives a single "?", its second byte skipped below. In "И" (D0 98)
    // the same 98 is kept, since only a lead byte C2 counts.
    const bool c1 = b == 0xC2 && i + 1 < valid.size() &&
                    static_cast<unsigned char>(valid[i + 1]) <= 0x9F;  // U+0080 … U+009F
    if (b < 0x20 || b == 0x7F || c1) {
      text += '?';
      i += c1;
    } else {
      text += valid[i];
    }
  }
  return text;
}

std::string terminalLines(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  while (!utf8.empty()) {
    // Lines are split off first because terminalText would turn LF into "?". A last line without
    // LF gets none.
    const auto end = utf8.find('\n');
    std::string_view line = utf8.substr(0, end);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    text += terminalText(line);
    if (end == std::string_view::npos)
      break;
    text += '\n';
    utf8.remove_prefix(end + 1);
  }
  return text;
}

std::string printable(std::string_view cp1251) {
  return terminalText(cp1251ToUtf8(cp1251));
}

}  // namespace kestrova::cli

/*
 * Turns the codec identifiers of an AVI header into names to show, by exact lookup in fixed
 * tables. An identifier without an entry is shown as itself, a video one verbatim and an audio one
 * as a number.
 */
#include "probe/codec_names.h"

#include <algorithm>
#include <string_view>

namespace kestrova {
namespace {

struct VideoName {
  std::string_view handler;
  std::string_view name;
};

// Keys are matched exactly and case-sensitively; other spellings (XVID, DIVX) stay as
// they are.
constexpr VideoName kVideoNames[] = {
    {"div2", "MS MPEG4 v2"},
    {"DIV2", "MS MPEG4 v2"},
    {"div3", "DivX 3 Fast-Motion"},
    {"DIV3", "DivX 3 Low-Motion"},
    {"div4", "DivX 4"},
    {"DIV4", "DivX 4"},
    {"divx", "DivX 4"},
    {"div5", "DivX 5"},
    {"DIV5", "DivX 5"},
    {"xvid", "XviD"},
    {"mp43", "Microcrap MPEG4 v3"},
    {"vp70", "VP7"},
};

}  // namespace

std::string videoCodecName(std::uint8_t handlerCount, const std::array<char, 4>& handler,
                           const std::array<char, 4>& compression) {
  if (std::string_view(compression.data(), compression.size()) == "DX50")
    return "DivX 5";
  // The view needs its length given, and the cap of 4 keeps a larger count inside the array. With
  // a count of 3, "divx" becomes "div", matches no key and is returned like that.
  const std::string_view text(handler.data(), std::min<std::size_t>(handlerCount, 4));
  for (const auto& v : kVideoNames) {
    if (v.handler == text)
      return std::string(v.name);
  }
  return std::string(text);
}

std::string audioCodecName(std::uint16_t formatTag) {
  switch (formatTag) {
    case 0:
    case 1:
      return "PCM";
    case 0x55:
      return "MPEG-1 Layer 3";
    case 0x161:
      return "DivX Audio";
    case 0x2000:
      return "AC3";
    case 0x2001:
      return "DTS";
    default:
      // The tag is written in decimal: 0x50 gives "Unknown (80)".
      return "Unknown (" + std::to_string(formatTag) + ")";
  }
}

}  // namespace kestrova

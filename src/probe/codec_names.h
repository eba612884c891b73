#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kestrova {

// The video codec name: the handler FourCC cut to `handlerCount` characters (zero bytes
// count as characters), renamed when it is one of the known spellings; "DivX 5" whenever
// the compression FourCC is "DX50".
std::string videoCodecName(std::uint8_t handlerCount, const std::array<char, 4>& handler,
                           const std::array<char, 4>& compression);

// The audio codec name of a WAVE format tag; "Unknown (n)" for a tag not in the table.
std::string audioCodecName(std::uint16_t formatTag);

}  // namespace kestrova

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "probe/extended_avi.h"

namespace kestrova {

// The values the probe takes from an AVI header, and the whole film's figures
// when the file is in the extended layout. A value whose bytes could not be read (short
// file, position out of reach) keeps 0 in the missing bytes.
struct AviHeaderValues {
  std::int32_t riffSize = 0;
  std::int32_t mainHeaderSize = 0;  // S, 56 in a standard file
  std::int32_t frameTime = 0;       // microseconds per frame
  std::int32_t frameCount = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t firstListSize = 0;  // L, the video stream's list chunk
  std::uint8_t handlerCount = 0;   // last letter of the first stream's type
  std::array<char, 4> handler{};
  std::array<char, 4> compression{};
  std::int32_t secondHeaderSize = 0;  // H, the audio stream's header chunk
  std::uint16_t formatTag = 0;
  std::int32_t audioByteRate = 0;
  // Set only for a film in more than one RIFF chunk whose total frame count is known;
  // then its size and frame count replace the RIFF size and the frame count.
  std::optional<ExtendedAviFigures> extended;

  bool operator==(const AviHeaderValues&) const = default;
};

// Reads the values of the file at `path` (a byte path) with one small positioned read
// each, whatever the file's size, and a few more for an extended file. A file that cannot
// be opened, or is not a regular file, gives all zeros.
AviHeaderValues readAviHeaderValues(const std::string& path);

// Where each value lies. Positions follow the usual AVI layout: the main header chunk at
// 24 with its size S at 28, the video stream's list right after it, the audio stream's
// list right after that. They are computed in 32-bit signed arithmetic with wrap-around,
// as corrupt size fields may push them past 2^31.
namespace avi_position {
inline constexpr std::int32_t kRiffSize = 4;
inline constexpr std::int32_t kMainHeaderSize = 28;
inline constexpr std::int32_t kFrameTime = 32;
inline constexpr std::int32_t kFrameCount = 48;
inline constexpr std::int32_t kWidth = 64;
inline constexpr std::int32_t kHeight = 68;
inline constexpr std::int32_t kCompression = 188;  // with 56-byte main and stream headers

// The sum of the offsets modulo 2^32, as a signed 32-bit number.
template <typename... Offsets>
constexpr std::int32_t wrapSum(Offsets... offsets) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(offsets) + ...));
}
}  // namespace avi_position

}  // namespace kestrova

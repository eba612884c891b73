#pragma once

#include "temp_dir.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrova::test {

// Writes little-endian values into a byte string, growing it as needed.
inline void put32(std::string& bytes, std::size_t pos, std::uint32_t value) {
  if (bytes.size() < pos + 4)
    bytes.resize(pos + 4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[pos + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void put16(std::string& bytes, std::size_t pos, std::uint16_t value) {
  if (bytes.size() < pos + 2)
    bytes.resize(pos + 2, '\0');
  bytes[pos] = static_cast<char>(value & 0xFF);
  bytes[pos + 1] = static_cast<char>(value >> 8);
}

inline void putText(std::string& bytes, std::size_t pos, std::string_view text) {
  if (bytes.size() < pos + text.size())
    bytes.resize(pos + text.size(), '\0');
  bytes.replace(pos, text.size(), text);
}

// The header of an AVI file with a video and an audio stream, laid out as encoders
// write it: RIFF, hdrl list, main header, the video stream's list (with `videoJunk`
// bytes of padding after its format, like the index reservation of real files), the
// audio stream's list.
struct AviHeader {
  std::int32_t riffSize = 734003200;
  std::int32_t frameTime = 40000;
  std::int32_t frameCount = 157500;
  std::int32_t width = 640;
  std::int32_t height = 272;
  std::string handler = "XVID";
  std::string compression = "XVID";
  std::uint16_t formatTag = 85;
  std::int32_t audioByteRate = 16000;
  std::uint32_t videoJunk = 0;

  std::string bytes() const {
    std::string b;
    putText(b, 0, "RIFF");
    put32(b, 4, static_cast<std::uint32_t>(riffSize));
    putText(b, 8, "AVI LIST");
    putText(b, 20, "hdrlavih");
    put32(b, 28, 56);
    put32(b, 32, static_cast<std::uint32_t>(frameTime));
    put32(b, 48, static_cast<std::uint32_t>(frameCount));
    put32(b, 56, 2);  // streams
    put32(b, 64, static_cast<std::uint32_t>(width));
    put32(b, 68, static_cast<std::uint32_t>(height));
    // Video stream list at 88: strh (56 bytes) and strf (40 bytes) and padding.
    const std::uint32_t videoList = 4 + 8 + 56 + 8 + 40 + (videoJunk ? 8 + videoJunk : 0);
    putText(b, 88, "LIST");
    put32(b, 92, videoList);
    putText(b, 96, "strlstrh");
    put32(b, 104, 56);
    putText(b, 108, "vids");
    putText(b, 112, handler);
    putText(b, 164, "strf");
    put32(b, 168, 40);
    put32(b, 172, 40);
    put32(b, 176, static_cast<std::uint32_t>(width));
    put32(b, 180, static_cast<std::uint32_t>(height));
    putText(b, 188, compression);
    if (videoJunk) {
      putText(b, 212, "JUNK");
      put32(b, 216, videoJunk);
    }
    // Audio stream list right after: strh (56 bytes) and a WAVEFORMATEX.
    const std::size_t audio = 96 + videoList;
    putText(b, audio, "LIST");
    put32(b, audio + 4, 4 + 8 + 56 + 8 + 18);
    putText(b, audio + 8, "strlstrh");
    put32(b, audio + 16, 56);
    putText(b, audio + 20, "auds");
    putText(b, audio + 76, "strf");
    put32(b, audio + 80, 18);
    put16(b, audio + 84, formatTag);
    put16(b, audio + 86, 2);  // channels
    put32(b, audio + 88, 44100);
    put32(b, audio + 92, static_cast<std::uint32_t>(audioByteRate));
    b.resize(audio + 8 + 4 + 8 + 56 + 8 + 18, '\0');
    return b;
  }
};

}  // namespace kestrova::test

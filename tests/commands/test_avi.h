#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace kestrova::test {

// The header values of a small AVI file laid out the common way: a 56-byte main header,
// the video stream list, then the audio stream header. The probe reads only these.
struct AviHeader {
  std::int32_t riffSize = 734003200;  // 700 MB
  std::int32_t frameTime = 40000;     // 25 frames a second
  std::int32_t frameCount = 157500;   // 1:45:0
  std::int32_t width = 640;
  std::int32_t height = 272;
  std::string handler = "XVID";
  std::string compression = "XVID";
  std::uint16_t formatTag = 0x55;  // MPEG-1 Layer 3
  std::int32_t audioByteRate = 16000;
};

inline std::string aviBytes(const AviHeader& h) {
  constexpr std::int32_t kMainHeader = 56;   // S
  constexpr std::int32_t kVideoList = 116;   // L
  constexpr std::int32_t kAudioHeader = 56;  // H
  std::string b(kMainHeader + kVideoList + kAudioHeader + 80, '\0');
  auto put32 = [&](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  b.replace(0, 4, "RIFF");
  put32(4, h.riffSize);
  b.replace(8, 8, "AVI LIST");
  put32(28, kMainHeader);
  put32(32, h.frameTime);
  put32(48, h.frameCount);
  put32(64, h.width);
  put32(68, h.height);
  put32(kMainHeader + 36, kVideoList);
  b[kMainHeader + 55] = 's';
  b.replace(kMainHeader + 56, 4, h.handler.substr(0, 4));
  b.replace(188, 4, h.compression.substr(0, 4));
  put32(kMainHeader + kVideoList + 56, kAudioHeader);
  const std::size_t audio = kMainHeader + kVideoList + kAudioHeader;
  b[audio + 68] = static_cast<char>(h.formatTag & 0xFF);
  b[audio + 69] = static_cast<char>(h.formatTag >> 8);
  put32(audio + 76, h.audioByteRate);
  return b;
}

inline void writeAvi(const std::string& path, const AviHeader& h = {}) {
  std::ofstream(path, std::ios::binary) << aviBytes(h);
}

}  // namespace kestrova::test

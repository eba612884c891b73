#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kestrova::test {

// The header values a small AVI file of the common layout carries (no frames follow).
struct SmallAvi {
  std::int32_t riffSize = 734003200;
  std::int32_t frameTime = 40000;
  std::int32_t frameCount = 157500;
  std::int32_t width = 640;
  std::int32_t height = 272;
  std::int32_t audioByteRate = 16000;
  std::uint16_t formatTag = 85;
  const char* handler = "XVID";
};

// A small file with the common header layout: a 56-byte main header, a video stream list
// of 116 bytes, then the audio stream's header and format.
inline void writeSmallAvi(const std::filesystem::path& path, const SmallAvi& h = {}) {
  std::string b(320, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto putText = [&](std::size_t at, const char* text) { b.replace(at, 4, text, 4); };
  putText(0, "RIFF");
  put32(4, static_cast<std::uint32_t>(h.riffSize));
  putText(8, "AVI ");
  putText(12, "LIST");
  putText(20, "hdrl");
  putText(24, "avih");
  put32(28, 56);
  put32(32, static_cast<std::uint32_t>(h.frameTime));
  put32(48, static_cast<std::uint32_t>(h.frameCount));
  put32(64, static_cast<std::uint32_t>(h.width));
  put32(68, static_cast<std::uint32_t>(h.height));
  putText(88, "LIST");
  put32(92, 116);
  putText(96, "strl");
  putText(100, "strh");
  put32(104, 56);
  putText(108, "vids");
  putText(112, h.handler);
  putText(164, "strf");
  put32(168, 40);
  putText(188, h.handler);
  putText(212, "LIST");
  putText(220, "strl");
  putText(224, "strh");
  put32(228, 56);
  putText(232, "auds");
  putText(288, "strf");
  put32(292, 18);
  b[296] = static_cast<char>(h.formatTag & 0xFF);
  b[297] = static_cast<char>(h.formatTag >> 8);
  put32(304, static_cast<std::uint32_t>(h.audioByteRate));
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << b;
}

// Writes a file, making the folders on its way.
inline void writeFileIn(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace kestrova::test

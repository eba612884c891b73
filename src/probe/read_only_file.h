#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kestrova {

// Fills `out` from `position` of the open file `fd`, as far as the file goes; answers how many
// bytes it read.
std::size_t preadFully(int fd, std::uint64_t position, std::span<unsigned char> out);

// A regular file opened for positioned reads of a few bytes each.
class ReadOnlyFile {
 public:
  // A file that cannot be opened, or is not a regular file, stays closed: every read of it
  // reads nothing.
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }

  // The file's length when it was opened; 0 for a closed file.
  std::int64_t length() const { return length_; }

  // Fills `out` from `position` on and answers how many bytes it read; bytes past the end
  // of the file stay as they are. A negative position reads nothing.
  std::size_t readAt(std::int64_t position, std::span<unsigned char> out) const;

  // Little-endian numbers; missing bytes read as 0.
  std::uint32_t uint32At(std::int64_t position) const;
  std::int32_t int32At(std::int64_t position) const {
    return static_cast<std::int32_t>(uint32At(position));
  }
  std::uint16_t uint16At(std::int64_t position) const;

 private:
  void close();

  int fd_;
  std::int64_t length_ = 0;
};

// Four raw bytes, as FourCC codes and chunk identifiers are compared.
using FourBytes = std::array<char, 4>;

inline FourBytes fourBytes(std::span<const unsigned char> bytes) {
  FourBytes out{};
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(bytes[i]);
  return out;
}

inline std::uint32_t uint32Le(std::span<const unsigned char> bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace kestrova

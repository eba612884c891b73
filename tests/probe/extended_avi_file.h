#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "avi_bytes.h"

namespace kestrova::test {

// An AVI file in the extended layout as encoders write a film past 1 GB: a first
// "RIFF AVI " chunk whose header list ends with an "odml" list holding "dmlh" (the total
// frame count), then "RIFF AVIX" chunks. It is written sparse: only the header of the first
// chunk and the 12-byte head of every later chunk hold bytes, so a file of gigabytes costs
// a few kilobytes of disk.
struct ExtendedAviFile {
  AviHeader header;  // its RIFF size is the first of `riffSizes`
  std::uint32_t dmlhFrames = 0;
  std::vector<std::uint32_t> riffSizes;  // the first chunk's, then each AVIX chunk's
  bool withOdml = true;
  std::string tail;  // bytes after the last chunk

  // The first chunk's header, up to the end of the header list.
  std::string headerBytes() const {
    AviHeader h = header;
    h.riffSize = static_cast<std::int32_t>(riffSizes.at(0));
    std::string b = h.bytes();
    if (withOdml) {
      const std::size_t odml = b.size();
      putText(b, odml, "LIST");
      put32(b, odml + 4, 4 + 8 + 248);
      putText(b, odml + 8, "odmldmlh");
      put32(b, odml + 16, 248);
      put32(b, odml + 20, dmlhFrames);
      b.resize(odml + 24 + 248, '\0');
    }
    put32(b, 16, static_cast<std::uint32_t>(b.size() - 20));  // the header list's size
    return b;
  }

  // Where each RIFF chunk starts; the last entry is where the last one ends.
  std::vector<std::int64_t> chunkStarts() const {
    std::vector<std::int64_t> starts{0};
    for (const std::uint32_t size : riffSizes)
      starts.push_back(starts.back() + 8 + size + (size & 1));
    return starts;
  }

  std::int64_t length() const {
    return chunkStarts().back() + static_cast<std::int64_t>(tail.size());
  }

  std::string write(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
      throw std::runtime_error("cannot create " + path);
    auto at = [&](std::int64_t position, const std::string& bytes) {
      if (::pwrite(fd, bytes.data(), bytes.size(), position) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write " + path);
    };
    at(0, headerBytes());
    const std::vector<std::int64_t> starts = chunkStarts();
    for (std::size_t i = 1; i < riffSizes.size(); ++i) {
      std::string head;
      putText(head, 0, "RIFF");
      put32(head, 4, riffSizes[i]);
      putText(head, 8, "AVIXLIST");  // the chunk's "movi" list follows its form type
      put32(head, 16, riffSizes[i] >= 12 ? riffSizes[i] - 12 : 0);
      putText(head, 20, "movi");
      at(starts[i], head.substr(0, std::min<std::size_t>(head.size(), 8 + riffSizes[i])));
    }
    at(starts.back(), tail);
    if (::ftruncate(fd, length()) != 0)
      throw std::runtime_error("cannot size " + path);
    ::close(fd);
    return path;
  }
};

// Overwrites bytes of an existing file.
inline void patchFile(const std::string& path, std::int64_t position, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), position) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("cannot patch " + path);
  ::close(fd);
}

}  // namespace kestrova::test

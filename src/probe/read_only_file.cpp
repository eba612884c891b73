#include "probe/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrova {

// The desktop program of the other platform opened the file with no sharing, so that
// nobody could write it while it was read; Linux has no such mandatory lock, and a plain
// read-only open is the nearest. O_NONBLOCK keeps the open of a FIFO or a device from
// waiting for a writer; such files are then refused as not regular.
ReadOnlyFile::ReadOnlyFile(const std::string& path)
    : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
  struct stat st {};
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)))
    close();
  if (fd_ >= 0)
    length_ = static_cast<std::int64_t>(st.st_size);
}

ReadOnlyFile::~ReadOnlyFile() {
  close();
}

void ReadOnlyFile::close() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
}

std::size_t preadFully(int fd, std::uint64_t position, std::span<unsigned char> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t ReadOnlyFile::readAt(std::int64_t position, std::span<unsigned char> out) const {
  if (fd_ < 0 || position < 0)
    return 0;
  return preadFully(fd_, static_cast<std::uint64_t>(position), out);
}

std::uint32_t ReadOnlyFile::uint32At(std::int64_t position) const {
  std::array<unsigned char, 4> b{};
  readAt(position, b);
  return uint32Le(b);
}

std::uint16_t ReadOnlyFile::uint16At(std::int64_t position) const {
  std::array<unsigned char, 2> b{};
  readAt(position, b);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

}  // namespace kestrova

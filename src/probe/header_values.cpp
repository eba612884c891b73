#include "probe/header_values.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <span>

namespace kestrova {
namespace {

using avi_position::wrapSum;

class ReadOnlyFile {
 public:
  // The desktop program of the other platform opened the file with no sharing, so that
  // nobody could write it while it was read; Linux has no such mandatory lock, and a
  // plain read-only open is the nearest. O_NONBLOCK keeps the open of a FIFO or a
  // device from waiting for a writer; such files are then refused as not regular.
  explicit ReadOnlyFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)))
      close();
  }
  ~ReadOnlyFile() { close(); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool isOpen() const { return fd_ >= 0; }

  // Fills `out` from `position` on; bytes past the end of the file stay as they are.
  // A negative position reads nothing.
  void readAt(std::int32_t position, std::span<unsigned char> out) const {
    if (fd_ < 0 || position < 0)
      return;
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done,
                                static_cast<off_t>(position) + static_cast<off_t>(done));
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return;
      done += static_cast<std::size_t>(n);
    }
  }

  std::int32_t int32At(std::int32_t position) const {
    std::array<unsigned char, 4> b{};
    readAt(position, b);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  }

  std::uint16_t uint16At(std::int32_t position) const {
    std::array<unsigned char, 2> b{};
    readAt(position, b);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }

 private:
  void close() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

  int fd_;
};

std::array<char, 4> charsOf(std::span<const unsigned char> bytes) {
  std::array<char, 4> out{};
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(bytes[i]);
  return out;
}

}  // namespace

AviHeaderValues readAviHeaderValues(const std::string& path) {
  namespace pos = avi_position;
  AviHeaderValues v;
  const ReadOnlyFile file(path);
  if (!file.isOpen())
    return v;

  v.riffSize = file.int32At(pos::kRiffSize);
  v.mainHeaderSize = file.int32At(pos::kMainHeaderSize);
  v.frameTime = file.int32At(pos::kFrameTime);
  v.frameCount = file.int32At(pos::kFrameCount);
  v.width = file.int32At(pos::kWidth);
  v.height = file.int32At(pos::kHeight);
  const std::int32_t s = v.mainHeaderSize;
  v.firstListSize = file.int32At(wrapSum(s, 36));

  // The stream type's last letter and the handler FourCC lie side by side.
  std::array<unsigned char, 5> handler{};
  file.readAt(wrapSum(s, 55), handler);
  v.handlerCount = handler[0];
  v.handler = charsOf(std::span(handler).subspan(1));

  std::array<unsigned char, 4> compression{};
  file.readAt(pos::kCompression, compression);
  v.compression = charsOf(compression);

  const std::int32_t l = v.firstListSize;
  v.secondHeaderSize = file.int32At(wrapSum(s, l, 56));
  const std::int32_t h = v.secondHeaderSize;
  v.formatTag = file.uint16At(wrapSum(s, l, h, 68));
  v.audioByteRate = file.int32At(wrapSum(s, l, h, 76));
  return v;
}

}  // namespace kestrova

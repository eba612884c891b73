/*
 * Lets FFmpeg's demuxers read a film through callbacks on one descriptor, whose state is kept in
 * Source. To demux, a caller uses open, startClock, formatContext and openFormat in that order;
 * the last hands the opened context over. The callbacks hold a raw pointer to Source, which sits
 * on the heap and keeps its address while the MediaInput lives. Source goes on owning the I/O
 * context after the format is opened, which is why it has to outlive the format.
 */
#include "media/media_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
}

#include "probe/open_problem.h"

namespace kestrova {

namespace {

// Bytes the library may read to recognise the container and to find the streams of a
// container without a header of streams (MPEG program and transport streams): enough for
// several seconds of a DVD's stream, far less than a film.
constexpr std::int64_t kProbeBytes = 2 << 20;
constexpr std::int64_t kAnalyzeMicroseconds = 3 * AV_TIME_BASE;

// The log level belongs to the whole process, so one call serves every MediaInput, even when
// several are constructed at once.
void quietLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

struct MediaInput::Source {
  int fd = -1;
  std::int64_t position = 0;
  // Set at construction, so the time is as good as up until startClock moves it; without that call
  // readPacket answers AVERROR_EXIT.
  Clock::time_point deadline = Clock::now();
  AVIOContext* io = nullptr;
  AVFormatContext* unopened = nullptr;

  bool expired() const { return Clock::now() > deadline; }

  ~Source() {
    avformat_free_context(unopened);
    if (io) {
      // Freed through io, because the library may have replaced the buffer formatContext
      // allocated, and avio_context_free does not release it.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (fd >= 0)
      ::close(fd);
  }

  static int readPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto* s = static_cast<Source*>(opaque);
    if (s->expired())
      return AVERROR_EXIT;
    for (;;) {
      // pread leaves the descriptor's own offset alone, so position alone says where the library
      // stands, and positioned reads through fd() do not disturb it.
      const ssize_t n = ::pread(s->fd, buffer, static_cast<std::size_t>(size), s->position);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0)
        return AVERROR(errno);
      if (n == 0)
        return AVERROR_EOF;
      s->position += n;
      return static_cast<int>(n);
    }
  }

  static std::int64_t seekTo(void* opaque, std::int64_t offset, int whence) {
    auto* s = static_cast<Source*>(opaque);
    struct stat st {};
    // The size is asked afresh: a file that grows or shrinks while read is read as it is.
    if (whence & AVSEEK_SIZE)
      return ::fstat(s->fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : AVERROR(errno);
    // AVSEEK_FORCE is a flag mixed into whence; left in, it would make the comparisons below fail.
    whence &= ~AVSEEK_FORCE;
    std::int64_t base = 0;
    if (whence == SEEK_CUR) {
      base = s->position;
    } else if (whence == SEEK_END) {
      if (::fstat(s->fd, &st) != 0)
        return AVERROR(errno);
      base = st.st_size;
    } else if (whence != SEEK_SET) {
      return AVERROR(EINVAL);
    }
    // Tested before adding, as signed overflow is undefined. With 1000 bytes, SEEK_END and -128
    // give 872, while -1001 is refused. A position past the end is accepted, and the next read
    // there reports the end of the file.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
      return AVERROR(EINVAL);
    s->position = base + offset;
    return s->position;
  }

  static int interrupted(void* opaque) { return static_cast<const Source*>(opaque)->expired(); }

  // Demuxers such as HLS or a QuickTime reference movie open further files or addresses
  // named inside the file; a film never needs to.
  static int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
  }
};

// The container counts in microseconds, so 5400000000 is 5400 s; a stream counts in its own time
// base, so 8100000 at 1/90000 is 90 s.
double durationOf(const AVFormatContext& f) {
  if (f.duration != AV_NOPTS_VALUE && f.duration > 0)
    return static_cast<double>(f.duration) / AV_TIME_BASE;
  double longest = 0;
  for (unsigned i = 0; i < f.nb_streams; ++i) {
    const AVStream* st = f.streams[i];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      longest = std::max(longest, static_cast<double>(st->duration) * av_q2d(st->time_base));
  }
  return longest;
}

void MediaFormatClose::operator()(AVFormatContext* format) const {
  // With AVFMT_FLAG_CUSTOM_IO set, closing leaves the I/O context alone; Source frees it later.
  avformat_close_input(&format);
}

MediaInput::MediaInput() : source_(std::make_unique<Source>()) {
  quietLibrary();
}

MediaInput::~MediaInput() = default;

std::string MediaInput::open(const std::string& path) {
  // O_NONBLOCK keeps a named pipe without a writer from blocking the open. The kind is then
  // checked on the descriptor, not the path, so the file examined is the one read.
  source_->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat st {};
  if (source_->fd < 0 || ::fstat(source_->fd, &st) != 0)
    return openProblem(errno);
  if (std::string kind = fileKindProblem(st); !kind.empty())
    return kind;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return {};
}

int MediaInput::fd() const {
  return source_->fd;
}

void MediaInput::startClock(Clock::duration limit) {
  source_->deadline = Clock::now() + limit;
}

bool MediaInput::expired() const {
  return source_->expired();
}

AVFormatContext* MediaInput::formatContext(int bufferBytes) {
  Source& s = *source_;
  auto* buffer = static_cast<unsigned char*>(av_malloc(static_cast<std::size_t>(bufferBytes)));
  if (!buffer)
    throw std::bad_alloc();
  // Once this succeeds the buffer belongs to s.io, and ~Source releases both, also when the
  // allocation of the format context below throws.
  s.io =
      avio_alloc_context(buffer, bufferBytes, 0, &s, Source::readPacket, nullptr, Source::seekTo);
  if (!s.io) {
    av_free(buffer);
    throw std::bad_alloc();
  }
  s.unopened = avformat_alloc_context();
  if (!s.unopened)
    throw std::bad_alloc();
  AVFormatContext& f = *s.unopened;
  f.pb = s.io;
  f.flags |= AVFMT_FLAG_CUSTOM_IO;
  f.interrupt_callback = {Source::interrupted, &s};
  f.io_open = Source::refuseNestedOpen;
  f.probesize = kProbeBytes;
  f.max_analyze_duration = kAnalyzeMicroseconds;
  return s.unopened;
}

MediaFormat MediaInput::openFormat(const AVInputFormat* format, const char* whitelist, int& error) {
  AVFormatContext* raw = source_->unopened;
  source_->unopened = nullptr;  // avformat_open_input frees it on failure
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", whitelist, 0);
  error = avformat_open_input(&raw, nullptr, format, &options);
  // The library takes out the options it used and leaves the rest in the dictionary, which is
  // still ours to free.
  av_dict_free(&options);
  return MediaFormat(error < 0 ? nullptr : raw);
}

}  // namespace kestrova

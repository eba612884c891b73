/*
 * Runs the worker's request loop: a length and a body are read from the descriptor, parsed,
 * answered and written back, one request at a time. The processor limit is renewed between parsing
 * and answering, while the address space limit is set once and turns excessive allocation into
 * std::bad_alloc, which becomes an ordinary answer. The loop's return value tells a closed channel
 * (0) from a failed write (1) and a malformed message (2).
 */
#include "media/media_service.h"

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "media/dvd_video.h"
#include "media/frame_decoder.h"
#include "media/media_reader.h"
#include "media/poster_decoder.h"

namespace kestrova {
namespace {

constexpr const char* kOutOfMemory = "файл не удалось прочитать: не хватило памяти";

// False also when the stream ends after some of the n bytes; n of zero succeeds without reading.
bool readAll(int fd, char* to, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::read(fd, to, n);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    to += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// A write may take only part of the bytes, so the rest is offered again from done.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Processor time from now on: this many seconds more than used so far. Past it the system
// sends SIGXCPU, which ends the worker.
void allowProcessorSeconds(std::uint32_t seconds) {
  // Zero changes nothing: a limit set for an earlier request stays in force.
  if (seconds == 0)
    return;
  rusage used{};
  ::getrusage(RUSAGE_SELF, &used);
  rlimit cpu{};
  ::getrlimit(RLIMIT_CPU, &cpu);
  // The limit counts from the start of the process, in whole seconds. The 1 makes up for the
  // dropped fractions: with 2.3 s and 1.4 s used and 5 allowed it is 2 + 1 + 1 + 5 = 9, leaving
  // 5.3 s. Only the soft limit moves, so the next request can raise it again.
  cpu.rlim_cur = static_cast<rlim_t>(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1) + seconds;
  if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_cur > cpu.rlim_max)
    cpu.rlim_cur = cpu.rlim_max;
  ::setrlimit(RLIMIT_CPU, &cpu);
}

}  // namespace

std::string answerMediaRequest(const MediaRequest& request) {
  try {
    switch (request.kind) {
      case MediaRequestKind::Facts:
        return encodeMediaRead(readMediaFacts(request.path));
      case MediaRequestKind::DvdVideo:
        return encodeMediaRead(readDvdVideo(request.path));
      case MediaRequestKind::Frames:
        return encodeFilmFrames(decodeFilmFrames(request.path));
      case MediaRequestKind::Poster:
        return encodeFilmPoster(decodeFilmPoster(request.path));
    }
  } catch (const std::bad_alloc&) {
  }
  // The failure must be encoded as the type this kind of request is answered with; Facts and
  // DvdVideo share MediaRead.
  if (request.kind == MediaRequestKind::Poster) {
    FilmPoster none;
    none.problem = kOutOfMemory;
    return encodeFilmPoster(none);
  }
  if (request.kind == MediaRequestKind::Frames) {
    FilmFrames none;
    none.problem = kOutOfMemory;
    return encodeFilmFrames(none);
  }
  MediaRead none;
  none.problem = kOutOfMemory;
  return encodeMediaRead(none);
}

// Soft and hard limits are set alike, so an unprivileged worker cannot raise them again.
// __has_feature is asked in a nested #if because a compiler without it could not parse the call.
void limitMediaWorker(std::size_t addressSpaceBytes) {
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
#if defined(__SANITIZE_ADDRESS__)
  (void)addressSpaceBytes;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  (void)addressSpaceBytes;
#else
  const rlimit space{addressSpaceBytes, addressSpaceBytes};
  ::setrlimit(RLIMIT_AS, &space);
#endif
#else
  const rlimit space{addressSpaceBytes, addressSpaceBytes};
  ::setrlimit(RLIMIT_AS, &space);
#endif
}

int serveMediaRequests(int fd, const std::function<std::string(const MediaRequest&)>& answer) {
  for (;;) {
    unsigned char head[4];
    if (!readAll(fd, reinterpret_cast<char*>(head), sizeof head))
      return 0;  // the other end is gone: the usual way to end
    // Least significant byte first: 2C 01 00 00 is 300.
    const std::uint32_t length = std::uint32_t{head[0]} | std::uint32_t{head[1]} << 8 |
                                 std::uint32_t{head[2]} << 16 | std::uint32_t{head[3]} << 24;
    // Checked before the body is allocated, since four bytes could otherwise ask for almost 4 GB.
    if (length > kLongestMediaPath + 16)
      return 2;
    std::string body(length, '\0');
    // An end of stream inside a body is an error, unlike one before a message.
    if (!readAll(fd, body.data(), length))
      return 2;
    const std::optional<MediaRequest> request = parseRequest(body);
    if (!request)
      return 2;
    allowProcessorSeconds(request->cpuSeconds);
    if (!writeAll(fd, framedMessage(answer(*request))))
      return 1;
  }
}

}  // namespace kestrova

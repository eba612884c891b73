/*
 * Runs kestrova-media as a child process and exchanges framed messages with it over a socket pair.
 * The public reading methods all go through ask, which starts a worker when none runs, sends the
 * request, waits for the answer and hands back its body for the protocol's parser. The process id,
 * its owner and the channel are set together by start and cleared by stop, so a worker survives
 * from one request to the next only while its answers are whole and in time. Any other outcome
 * ends the process and leaves a reason in the result's problem text, and the next request starts a
 * new one.
 */
#include "probe/media_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kChannel = 3;  // the worker's end of the socket, as kestrova-media expects it

std::string unreadable(std::string_view why) {
  return std::string(kUnreadableFile).append(why);
}

// Tenths are cut, not rounded, and left out when zero: 10000 ms gives "10 с", 2550 ms gives "2,5
// с".
std::string seconds(std::chrono::milliseconds t) {
  const long long whole = t.count() / 1000;
  const long long tenths = t.count() % 1000 / 100;
  std::string text = std::to_string(whole);
  if (tenths) {
    text += ',';
    text += static_cast<char>('0' + tenths);
  }
  return text.append(" с");
}

// sigabbrev_np knows no name for some numbers, real-time signals among them; those are shown as
// the bare number.
std::string signalName(int sig) {
  if (const char* abbreviation = ::sigabbrev_np(sig))
    return "SIG" + std::string(abbreviation);
  return std::to_string(sig);
}

// Sends all of `bytes` without SIGPIPE: a worker that died is a reason, not our death.
bool sendAll(int fd, std::string_view bytes) {
  // A stream socket may take only part of the bytes, so the view shrinks by what was sent until
  // nothing is left.
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Closed means the other end is gone, Failed that a system call went wrong; ask treats both as a
// dead worker, but TimedOut as a live one it must kill.
enum class Receive { Done, Closed, TimedOut, Failed };

// Fills `out` from `fd` before `deadline`.
Receive receiveAll(int fd, char* out, std::size_t n, Clock::time_point deadline) {
  // The time left is worked out anew each round, so neither signals nor an answer that trickles in
  // byte by byte can stretch the deadline. With n of 0 the loop is skipped and the result is Done.
  while (n > 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return Receive::TimedOut;
    pollfd p{fd, POLLIN, 0};
    // poll takes its timeout as an int of milliseconds; the cap keeps the cast from overflowing
    // for a very long limit.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      return Receive::Failed;
    if (ready == 0)
      return Receive::TimedOut;
    const ssize_t got = ::recv(fd, out, n, 0);
    if (got < 0 && errno == EINTR)
      continue;
    if (got == 0)
      return Receive::Closed;
    if (got < 0)
      return Receive::Failed;
    out += got;
    n -= static_cast<std::size_t>(got);
  }
  return Receive::Done;
}

// readlink adds no terminator and cuts a long path silently, so a completely filled buffer counts
// as failure. The result has no trailing slash: "/usr/bin/app" gives "/usr/bin".
std::string folderOfExecutable() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= self.size())
    return {};
  self.resize(static_cast<std::size_t>(n));
  return self.substr(0, self.rfind('/'));
}

// A directory passes access with X_OK too, hence the check for a regular file.
bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// The path from the environment is taken unchecked. When neither place holds an executable, the
// first is returned anyway, so that start fails with a reason that names a path.
std::string mediaWorkerProgram() {
  if (const char* chosen = std::getenv("KESTROVA_MEDIA_WORKER"); chosen && *chosen)
    return chosen;
  const std::string here = folderOfExecutable();
  for (const char* place : {"/kestrova-media", "/../libexec/kestrova/kestrova-media"}) {
    if (isExecutableFile(here + place))
      return here + place;
  }
  return here + "/kestrova-media";
}

// The program is looked up once per thread, at the first call; a later change of the environment
// variable does not reach a worker object that already exists.
MediaWorker& threadMediaWorker() {
  thread_local MediaWorker worker(mediaWorkerProgram());
  return worker;
}

MediaWorker::MediaWorker(std::string program, MediaWorkerLimits limits)
    : program_(std::move(program)), limits_(limits) {}

MediaWorker::~MediaWorker() {
  stop(false);
}

// Returns an empty string on success, else the reason. The members are set only at the end, so a
// failed start leaves the object as if no worker had ever run.
std::string MediaWorker::start() {
  int ends[2];
  // Both ends are close-on-exec, so the worker does not inherit ours; holding it, it would never
  // see the channel end when we close it. The copy made by dup2 does not carry that flag.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    return unreadable(std::string("нет канала к программе чтения видео: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The worker's own end as descriptor 3; nothing on its standard input and output, so no
  // library can mistake them for the channel. Its errors go where ours do.
  posix_spawn_file_actions_adddup2(&actions, ends[1], kChannel);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {program_.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv, environ);
  // Our copy of the worker's end must go as well: while it is open, the worker's death would not
  // show up as the end of the stream.
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  // posix_spawn returns the error number itself, so the reason is built from that and not from
  // errno.
  if (spawned != 0) {
    ::close(ends[0]);
    return unreadable("программа чтения видео " + program_ +
                      " не запускается: " + std::strerror(spawned));
  }
  pid_ = pid;
  owner_ = ::getpid();
  channel_ = ends[0];
  return {};
}

// The text describes how the process ended, so after a forced stop it would only tell of our own
// SIGKILL; callers that force write their own reason instead. It is empty when there was no worker
// to wait for.
std::string MediaWorker::stop(bool force) {
  if (pid_ < 0)
    return {};
  ::close(channel_);
  channel_ = -1;
  // A forked copy of the program holds a copy of this object: the worker is its parent's.
  if (owner_ != ::getpid()) {
    // Only this process's copy of the channel is closed. The worker is not our child, so it is
    // neither killed nor waited for.
    pid_ = -1;
    return {};
  }
  if (force)
    ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    // The system sends SIGXCPU when a process passes its processor time limit, so this is a limit
    // reached and not a crash.
    if (sig == SIGXCPU)
      return "превышено время процессора";
    return "программа чтения видео упала (" + signalName(sig) + ")";
  }
  if (WIFEXITED(status))
    return "программа чтения видео завершилась без ответа (код " +
           std::to_string(WEXITSTATUS(status)) + ")";
  return "программа чтения видео завершилась без ответа";
}

std::optional<std::string> MediaWorker::ask(const MediaRequest& request,
                                            std::chrono::milliseconds wall,
                                            std::size_t largestAnswer, std::string& failure) {
  // After a fork both processes hold the same socket, and their requests and answers would mix;
  // the copy lets go and starts a worker of its own.
  if (pid_ >= 0 && owner_ != ::getpid())
    stop(false);
  const bool waiting = pid_ >= 0;
  if (!waiting) {
    if (failure = start(); !failure.empty())
      return std::nullopt;
  }
  const std::string message = framedMessage(encodeRequest(request));
  bool sent = sendAll(channel_, message);
  // A worker that died while it waited (killed from outside) costs this film nothing: a
  // new one takes the request.
  if (!sent && waiting) {
    // Only a failed send is repeated, and only once. A request the worker took before dying is not
    // sent again, so a file that crashes it does so once.
    stop(false);
    if (failure = start(); !failure.empty())
      return std::nullopt;
    sent = sendAll(channel_, message);
  }
  // One deadline covers the length and the body together; starting the worker and sending the
  // request do not count against it.
  const auto deadline = Clock::now() + wall;
  Receive got = Receive::Failed;
  std::string body;
  if (sent) {
    unsigned char head[4];
    got = receiveAll(channel_, reinterpret_cast<char*>(head), sizeof head, deadline);
    if (got == Receive::Done) {
      const std::uint32_t length = std::uint32_t{head[0]} | std::uint32_t{head[1]} << 8 |
                                   std::uint32_t{head[2]} << 16 | std::uint32_t{head[3]} << 24;
      // Checked before the resize, since four bytes can claim up to 4 GiB. The unread body would
      // be taken for the next answer's length, so the worker cannot be kept.
      if (length > largestAnswer) {
        stop(true);
        failure = unreadable("ответ программы чтения видео слишком велик");
        return std::nullopt;
      }
      body.resize(length);
      got = receiveAll(channel_, body.data(), length, deadline);
    }
  }
  switch (got) {
    case Receive::Done:
      return body;
    // A late answer would otherwise be read as the reply to the next request.
    case Receive::TimedOut:
      stop(true);
      failure = unreadable(std::string("нет ответа за ").append(seconds(wall)));
      return std::nullopt;
    case Receive::Closed:
    case Receive::Failed:
      // Closed or broken: the worker died; its way of dying is the reason.
      failure = unreadable(stop(false));
      return std::nullopt;
  }
  return std::nullopt;
}

MediaRead MediaWorker::readFacts(const std::string& path) {
  return probe(MediaRequestKind::Facts, path);
}

MediaRead MediaWorker::readDvdVideo(const std::string& videoTs) {
  return probe(MediaRequestKind::DvdVideo, videoTs);
}

// A failure of the worker lands in out.problem through ask, while a problem the worker itself
// found in the file arrives inside the parsed answer.
MediaRead MediaWorker::probe(MediaRequestKind kind, const std::string& path) {
  MediaRead out;
  const auto body = ask({kind, limits_.probeCpuSeconds, path}, limits_.probeWall,
                        kLargestFactsAnswer, out.problem);
  if (!body)
    return out;
  if (auto read = parseMediaRead(*body))
    return std::move(*read);
  // ask left the worker running because the message was complete; one that sends a malformed body
  // is not asked again.
  stop(true);
  out.problem = unreadable("ответ программы чтения видео повреждён");
  return out;
}

FilmFrames MediaWorker::takeFrames(const std::string& path) {
  FilmFrames out;
  const auto body = ask({MediaRequestKind::Frames, limits_.framesCpuSeconds, path},
                        limits_.framesWall, kLargestFramesAnswer, out.problem);
  if (!body)
    return out;
  if (auto frames = parseFilmFrames(*body))
    return std::move(*frames);
  stop(true);
  out.problem = unreadable("ответ программы чтения видео повреждён");
  return out;
}

FilmPoster MediaWorker::takePoster(const std::string& path) {
  FilmPoster out;
  const auto body = ask({MediaRequestKind::Poster, limits_.posterCpuSeconds, path},
                        limits_.posterWall, kLargestPosterAnswer, out.problem);
  if (!body)
    return out;
  if (auto poster = parseFilmPoster(*body))
    return std::move(*poster);
  stop(true);
  out.problem = unreadable("ответ программы чтения видео повреждён");
  return out;
}

}  // namespace kestrova

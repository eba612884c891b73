/*
 * Runs test bodies in forked children and turns the wait status and resource usage of each into a
 * ChildEnd. runInChild and saveInChild block until the child ends, while RunningChild keeps the
 * pid so that its owner can wait with a deadline or kill. They share forkChild, which lowers
 * limits after the fork, so the limits of the test process stay as they were.
 */
#include "fault_harness.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "store/atomic_file.h"

namespace kestrova::test {
namespace fs = std::filesystem;

std::string ChildEnd::describe() const {
  if (exited)
    return "exit status " + std::to_string(code);
  return std::string("signal ") + ::strsignal(signal);
}

namespace {

ChildEnd endOf(int status, const rusage& usage) {
  ChildEnd end;
  end.maxRssKb = usage.ru_maxrss;
  // Seconds and microseconds are summed apart: 1 s 250000 us of user time and 0 s 500000 us of
  // system time give 1.75.
  end.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (WIFEXITED(status)) {
    end.exited = true;
    end.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    end.signal = WTERMSIG(status);
  }
  return end;
}

ChildEnd waitFor(pid_t pid) {
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR)
      throw std::system_error(errno, std::generic_category(), "wait4");
  }
  return endOf(status, usage);
}

// The child's limits before runInChild lowered them. Only the soft limits are lowered, so
// they can be lifted again to look at an exception: the sanitizers' own checks need a few
// descriptors.
rlimit savedFileSize{};
rlimit savedOpenFiles{};

void setSoftLimit(int resource, rlim_t value, rlimit& saved) {
  ::getrlimit(resource, &saved);
  rlimit limit = saved;
  limit.rlim_cur = value;
  // Ends the child, since a body run without its limit would prove nothing.
  if (::setrlimit(resource, &limit) != 0)
    ::_exit(120);
}

void liftLimits() {
  ::setrlimit(RLIMIT_FSIZE, &savedFileSize);
  ::setrlimit(RLIMIT_NOFILE, &savedOpenFiles);
}

pid_t forkChild(const std::function<int()>& body, const ChildLimits& limits) {
  const pid_t pid = ::fork();
  if (pid < 0)
    throw std::system_error(errno, std::generic_category(), "fork");
  if (pid > 0)
    return pid;
  ::signal(SIGXFSZ, SIG_IGN);
  ::getrlimit(RLIMIT_FSIZE, &savedFileSize);
  ::getrlimit(RLIMIT_NOFILE, &savedOpenFiles);
  if (limits.fileSize)
    setSoftLimit(RLIMIT_FSIZE, *limits.fileSize, savedFileSize);
  if (limits.openFiles)
    setSoftLimit(RLIMIT_NOFILE, *limits.openFiles, savedOpenFiles);
  int code = 121;
  try {
    code = body();
  } catch (...) {
    // An exception must not leave this function in the child, or it would unwind into the forked
    // copy of the test runner.
    code = 122;
  }
  ::_exit(code);
}

}  // namespace

ChildEnd runInChild(const std::function<int()>& body, const ChildLimits& limits) {
  return waitFor(forkChild(body, limits));
}

ChildEnd saveInChild(const std::function<void()>& save, const ChildLimits& limits) {
  return runInChild(
      [&] {
        try {
          // The inner handler lifts the limits before the outer ones examine the exception; the
          // bare throw passes on the same object.
          try {
            save();
          } catch (...) {
            liftLimits();
            throw;
          }
          return kSaveSucceeded;
        } catch (const StoreError& e) {
          // A StoreError with an empty message does not count as a proper refusal.
          return std::strlen(e.what()) > 0 ? kSaveRefused : kSaveThrewOther;
        } catch (...) {
          return kSaveThrewOther;
        }
      },
      limits);
}

RunningChild::RunningChild(const std::function<int()>& body) : pid_(forkChild(body, {})) {}

RunningChild::~RunningChild() {
  if (pid_ > 0)
    kill();
}

ChildEnd RunningChild::kill() {
  ::kill(pid_, SIGKILL);
  const ChildEnd end = waitFor(pid_);
  // The child is reaped and its pid may be reused, so the destructor must not signal it again.
  pid_ = -1;
  return end;
}

// Polls every 2 ms without blocking. If the child ends just before the final kill, the signal has
// no effect and its real exit status is still returned.
ChildEnd RunningChild::wait(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    rusage usage{};
    const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
    if (done == pid_) {
      pid_ = -1;
      return endOf(status, usage);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return kill();
}

long residentKb() {
  long pages = 0;
  long resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  // statm counts pages: with 4096-byte pages, 500 resident pages give 2000 kB. An unreadable file
  // gives 0.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

std::map<std::string, std::string> folderContents(
    const fs::path& folder, const std::function<bool(const std::string&)>& skip) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // is_regular_file follows links, so a link to a regular file is listed too, with its target's
    // content.
    if (!entry.is_regular_file() || (skip && skip(name)))
      continue;
    contents[name] = readWholeFile(entry.path().string());
  }
  return contents;
}

}  // namespace kestrova::test

#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kestrova::test {

// Limits the child process runs under. Both bite as root, unlike file modes.
struct ChildLimits {
  std::optional<rlim_t> fileSize;   // RLIMIT_FSIZE: a write past it fails with EFBIG
  std::optional<rlim_t> openFiles;  // RLIMIT_NOFILE: an open past it fails with EMFILE
};

// How a child process ended.
struct ChildEnd {
  bool exited = false;
  int code = -1;      // when exited
  int signal = 0;     // when killed
  long maxRssKb = 0;  // the child's peak resident memory, what it shares with the parent included
  double cpuSeconds = 0;  // user and system time of the child
  std::string describe() const;
};

// What a child body returns about one save.
inline constexpr int kSaveSucceeded = 0;
inline constexpr int kSaveRefused = 10;     // threw StoreError with a message
inline constexpr int kSaveThrewOther = 11;  // threw anything else: a fault in itself

// Runs `body` in a forked child under `limits` and waits for it. SIGXFSZ is ignored in the
// child, so that an oversized write fails with EFBIG instead of killing it. The child
// leaves through _exit, so nothing of the test runner runs twice.
ChildEnd runInChild(const std::function<int()>& body, const ChildLimits& limits = {});

// Runs one save in a child and tells how it went (kSave… codes above).
ChildEnd saveInChild(const std::function<void()>& save, const ChildLimits& limits = {});

// A forked child that stays running until it is killed or it ends; killed with SIGKILL
// when the handle goes away.
class RunningChild {
 public:
  explicit RunningChild(const std::function<int()>& body);
  ~RunningChild();
  RunningChild(const RunningChild&) = delete;
  RunningChild& operator=(const RunningChild&) = delete;

  pid_t pid() const { return pid_; }
  ChildEnd kill();
  // Waits up to `timeoutMs` for the child to end by itself; SIGKILL after that.
  ChildEnd wait(int timeoutMs);

 private:
  pid_t pid_ = -1;
};

// This process's resident memory now.
long residentKb();

// Name → content of every regular file in a folder (not below it), to show that a fault
// lost or changed nothing beside the file being saved. Names for which `skip` is true are
// left out.
std::map<std::string, std::string> folderContents(
    const std::filesystem::path& folder,
    const std::function<bool(const std::string&)>& skip = nullptr);

}  // namespace kestrova::test

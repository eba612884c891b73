#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrova {

// What a catalog file is on disk at one moment: enough to notice that any other program
// saved it since (a save replaces the file, so the inode changes; an editor that writes in
// place changes the size or the times).
struct FileVersion {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  long long size = 0;
  long long modifiedNs = 0;
  long long changedNs = 0;
  bool operator==(const FileVersion&) const = default;
};

// The version of the file at `path` (a link is followed); `exists` is false when there is
// no file.
FileVersion fileVersionOf(const std::string& path);

// How long a writer waits for another one to finish with the same catalog.
inline constexpr std::chrono::milliseconds kCatalogLockWait{5000};

// The exclusive advisory lock (flock) of one catalog file, held for a whole
// load → change → save. Saves replace the file by rename, so the inode a waiting writer
// locked may be gone by the time it gets the lock: the lock is only taken once the path
// still names the locked file. A catalog that does not exist yet is created empty to be
// locked (an empty file reads as a new catalog); when nothing was saved into it, it is
// removed again when the lock goes, and so is an empty one found there (a first save
// killed midway made it). No other file is made. Whoever gets the lock removes the
// leftovers of killed writers of the catalog (see removeLeftovers).
class CatalogLock {
 public:
  enum class IfMissing { Create, LeaveMissing };

  // Waits up to `wait` for another writer, calling `waiting` once when it has to. Throws
  // StoreError when the wait runs out. A path that cannot be opened or is not a regular
  // file is not locked: the load or save that follows reports it.
  CatalogLock(const std::string& path, IfMissing ifMissing,
              std::chrono::milliseconds wait = kCatalogLockWait,
              const std::function<void()>& waiting = {});
  ~CatalogLock();
  CatalogLock(const CatalogLock&) = delete;
  CatalogLock& operator=(const CatalogLock&) = delete;

  const std::string& path() const { return path_; }
  bool locked() const { return !fds_.empty(); }
  // The version of the catalog as it stands; the empty file this lock made counts as no
  // file at all.
  FileVersion version() const;
  // Locks the file about to be renamed over the catalog (its descriptor `fd`, which the
  // caller goes on to close), so that the lock holds on the new file too: a writer that
  // opens the catalog after the rename waits as well.
  void lockReplacement(int fd);

 private:
  std::string path_;
  std::vector<int> fds_;
  std::optional<std::pair<dev_t, ino_t>> created_;
  std::optional<std::pair<dev_t, ino_t>> leftover_;  // an empty file found, not made
};

}  // namespace kestrova

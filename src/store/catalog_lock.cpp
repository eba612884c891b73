#include "store/catalog_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "store/atomic_file.h"
#include "store/leftovers.h"

namespace kestrova {
namespace {

long long nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileVersion fileVersionOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return {};
  return {true,
          st.st_dev,
          st.st_ino,
          static_cast<long long>(st.st_size),
          nanoseconds(st.st_mtim),
          nanoseconds(st.st_ctim)};
}

CatalogLock::CatalogLock(const std::string& path, IfMissing ifMissing,
                         std::chrono::milliseconds wait, const std::function<void()>& waiting)
    : path_(path) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool told = false;
  for (;;) {
    // O_NONBLOCK: a FIFO at the path must not hang the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT && ifMissing == IfMissing::Create) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
      if (fd < 0 && errno == EEXIST) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
          return;  // a link to nowhere: the save says so
        continue;  // another writer made it meanwhile
      }
      struct stat made {};
      if (fd >= 0 && ::fstat(fd, &made) == 0)
        created_ = std::pair{made.st_dev, made.st_ino};
    }
    if (fd < 0)
      return;
    struct stat held {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      if (err != EWOULDBLOCK && err != EINTR) {
        // A file system without locks: go on unlocked rather than not at all.
        ::close(fd);
        return;
      }
      ::close(fd);
      if (std::chrono::steady_clock::now() >= deadline) {
        throw StoreError("Каталог «" + path +
                         "» занят: его записывает другая программа; попробуйте ещё раз позже");
      }
      if (!told && waiting) {
        told = true;
        waiting();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    // The writer before us may have replaced the file while we waited: lock the new one.
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0 || !sameFile(now, held)) {
      ::close(fd);
      continue;
    }
    fds_.push_back(fd);
    // An empty file that no writer holds is what a first save killed midway leaves: its
    // maker held this lock from the moment it made it, so once we hold it nobody else
    // does. It goes with our lock, as our own would, unless something is saved into it.
    if (!created_ && held.st_size == 0)
      leftover_ = std::pair{held.st_dev, held.st_ino};
    removeLeftovers(path);
    return;
  }
}

CatalogLock::~CatalogLock() {
  // The empty file made for the lock goes when nothing was saved into it; a waiting
  // writer then finds no file and makes its own.
  if (const auto& empty = created_ ? created_ : leftover_) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && st.st_dev == empty->first &&
        st.st_ino == empty->second && st.st_size == 0) {
      ::unlink(path_.c_str());
    }
  }
  for (int fd : fds_)
    ::close(fd);
}

FileVersion CatalogLock::version() const {
  FileVersion v = fileVersionOf(path_);
  if (v.exists && created_ && v.device == created_->first && v.inode == created_->second &&
      v.size == 0) {
    return {};
  }
  return v;
}

void CatalogLock::lockReplacement(int fd) {
  const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0)
    return;
  if (::flock(own, LOCK_EX | LOCK_NB) != 0) {
    ::close(own);
    return;
  }
  fds_.push_back(own);
}

}  // namespace kestrova

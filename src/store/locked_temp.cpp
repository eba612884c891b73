#include "store/locked_temp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <random>

namespace kestrova {
namespace {

constexpr std::string_view kSuffixLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;

std::string randomSuffix() {
  // Seeded per thread and per process, so that forked writers do not walk the same names.
  thread_local std::mt19937_64 random(
      std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::string suffix(kSuffixLength, 'A');
  std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
  for (char& c : suffix)
    c = kSuffixLetters[pick(random)];
  return suffix;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<LockedTemp> createLockedTemp(int dirFd, const std::string& target, mode_t mode,
                                           int& error) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = target + "." + randomSuffix();
    FileDescriptor fd(
        ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid()) {
      if (errno == EEXIST)
        continue;
      error = errno;
      return std::nullopt;
    }
    int locked;
    while ((locked = ::flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
      // A file system without locks: a clean-up never finds such a file free either.
      return LockedTemp{std::move(fd), std::move(name)};
    }
    // Between the open and the lock a clean-up may have found the file free and removed it.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
      error = errno;
      ::unlinkat(dirFd, name.c_str(), 0);
      return std::nullopt;
    }
    if (st.st_nlink == 0)
      continue;
    return LockedTemp{std::move(fd), std::move(name)};
  }
  error = EEXIST;
  return std::nullopt;
}

bool isTemporaryOf(std::string_view name, std::string_view target) {
  if (name.size() != target.size() + 1 + kSuffixLength || !name.starts_with(target) ||
      name[target.size()] != '.') {
    return false;
  }
  const std::string_view suffix = name.substr(target.size() + 1);
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return kSuffixLetters.find(c) != std::string_view::npos; });
}

bool removeIfOrphan(int dirFd, const std::string& name) {
  const FileDescriptor fd(
      ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid())
    return false;
  struct stat held {};
  if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode))
    return false;
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
    return false;  // its writer lives, or locks do not work here: no proof either way
  // The name may have been given to another file since it was opened.
  struct stat now {};
  if (::fstatat(dirFd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, held))
    return false;
  return ::unlinkat(dirFd, name.c_str(), 0) == 0;
}

}  // namespace kestrova

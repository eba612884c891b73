#include "store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "store/catalog_paths.h"
#include "store/locked_temp.h"

namespace kestrova {
namespace {

// The process's umask, which can only be read by setting it. Frames are written from
// several threads at once: unguarded, two readers could leave the umask at 0 for good.
mode_t currentUmask() {
  static std::mutex guard;
  const std::lock_guard lock(guard);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string fileErrorMessage(const std::string& what, const std::string& path, int errnoValue) {
  return what + " «" + path + "»: " + std::strerror(errnoValue);
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

// The file that a write to `path` replaces. A link is followed to the file it names, so
// that the link stays and a catalog kept elsewhere through it goes on being the one saved;
// the rename of the new file would otherwise put a plain file in place of the link.
std::string replacedFile(const std::string& path, const char* what) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
    return path;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) {
    if (errno == ENOENT)
      throw StoreError(what + std::string(" «") + path + "»: ссылка ведёт на несуществующий файл");
    throw StoreError(fileErrorMessage(what, path, errno));
  }
  return real.get();
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<void(int)>& beforeRename) {
  const char* const what = "Не удалось записать файл";
  const std::string file = replacedFile(path, what);
  struct stat target {};
  const bool targetExists = ::stat(file.c_str(), &target) == 0;
  if (targetExists && S_ISDIR(target.st_mode))
    throw StoreError(fileErrorMessage(what, path, EISDIR));
  // A FIFO or a device (/dev/null) replaced by a plain file would be lost to every other
  // program that uses it.
  if (targetExists && !S_ISREG(target.st_mode))
    throw StoreError(what + std::string(" «") + path + "»: это не обычный файл");

  int error = 0;
  std::optional<LockedTemp> locked = createLockedTemp(AT_FDCWD, file, 0600, error);
  if (!locked)
    throw StoreError(fileErrorMessage(what, path, error));
  FileDescriptor fd(locked->fd.release());
  const std::string& temp = locked->name;
  // The temporary's lock, held until it has its place: without it a clean-up would take
  // the file for a leftover of a killed writer.
  const FileDescriptor lockHolder(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));

  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    throw StoreError(fileErrorMessage(what, path, err));
  };
  if (!lockHolder.valid())
    fail(errno);
  mode_t mode;
  if (targetExists) {
    mode = target.st_mode & 07777;
  } else {
    mode = 0666 & ~currentUmask();
  }
  if (::fchmod(fd.get(), mode) != 0)
    fail(errno);
  if (!writeAll(fd.get(), bytes))
    fail(errno);
  if (::fsync(fd.get()) != 0)
    fail(errno);
  if (beforeRename)
    beforeRename(fd.get());
  if (::close(fd.release()) != 0)
    fail(errno);
  if (::rename(temp.c_str(), file.c_str()) != 0)
    fail(errno);

  // The rename itself must reach the disk before we call the save done.
  FileDescriptor dir(::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0)
    ::fsync(dir.get());
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0)
    ::close(fd_);
}

int FileDescriptor::release() {
  return std::exchange(fd_, -1);
}

FileDescriptor openToRead(const std::string& path, struct stat& st) {
  const char* const what = "Не удалось прочитать файл";
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) {
    if (errno == ENOENT)
      return fd;
    throw StoreError(fileErrorMessage(what, path, errno));
  }
  if (::fstat(fd.get(), &st) != 0)
    throw StoreError(fileErrorMessage(what, path, errno));
  return fd;
}

void readPieces(int fd, const std::string& path,
                const std::function<bool(std::string_view)>& take) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw StoreError(fileErrorMessage("Не удалось прочитать файл", path, errno));
    }
    if (n == 0 || !take(std::string_view(buffer, static_cast<std::size_t>(n))))
      return;
  }
}

std::string readWholeFile(const std::string& path) {
  const char* const what = "Не удалось прочитать файл";
  struct stat st {};
  const FileDescriptor fd = openToRead(path, st);
  if (!fd.valid())
    throw StoreError(fileErrorMessage(what, path, ENOENT));
  if (S_ISDIR(st.st_mode))
    throw StoreError(fileErrorMessage(what, path, EISDIR));
  if (!S_ISREG(st.st_mode))
    throw StoreError(what + std::string(" «") + path + "»: это не обычный файл");
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  readPieces(fd.get(), path, [&bytes](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

}  // namespace kestrova

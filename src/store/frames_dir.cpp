/*
 * Opens the folder whose path is the catalog's with its extension replaced by ".frames", then
 * lists, reads, writes and removes files relative to that one descriptor; full paths serve only
 * the error messages here. Writing and removing first ask what a name is without following links,
 * and refuse whatever is not a regular file. Writing goes through locked temporaries that are
 * flushed, renamed into place and followed by a flush of the folder. Listing and reading report
 * failure as an empty result, while opening and writing throw StoreError.
 */
#include "store/frames_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "store/atomic_file.h"
#include "store/catalog_paths.h"
#include "store/locked_temp.h"

namespace kestrova {
namespace {

constexpr const char* kCannotMake = "Не удалось создать папку кадров";

std::string linkRefusal(const std::string& path) {
  return "Папка кадров «" + path + "» — ссылка; через ссылку кадры не записываются и не удаляются";
}

}  // namespace

std::optional<FramesDir> FramesDir::open(const std::string& catalogPath, bool create) {
  std::string path = replaceExtension(catalogPath, ".frames");
  // EEXIST passes for anything that holds the name, a link or a plain file included; the open
  // below tells these apart.
  if (create && ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
    throw StoreError(fileErrorMessage(kCannotMake, path, errno));
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.valid())
    return FramesDir(std::move(path), std::move(fd));
  // Kept aside because the lstat below may overwrite errno, and the last throw reports why the
  // open failed.
  const int err = errno;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT && !create)
      return std::nullopt;
    throw StoreError(fileErrorMessage(kCannotMake, path, errno));
  }
  if (S_ISLNK(st.st_mode))
    throw StoreError(linkRefusal(path));
  if (!S_ISDIR(st.st_mode))
    throw StoreError(std::string(kCannotMake) + " «" + path + "»: это не папка");
  throw StoreError(fileErrorMessage("Не удалось открыть папку кадров", path, err));
}

std::optional<FramesDir> FramesDir::openToRead(const std::string& catalogPath) {
  try {
    return open(catalogPath, /*create=*/false);
  } catch (const StoreError&) {
    // Any failure to open ends here, a refused permission as well as a link, so callers see the
    // same result as for a missing folder.
    return std::nullopt;
  }
}

FramesDir::Kind FramesDir::kindOf(const std::string& name) const {
  struct stat st {};
  // An error other than ENOENT counts as Other, so a name that cannot be examined is refused
  // rather than taken as free.
  if (::fstatat(fd_.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? Kind::Missing : Kind::Other;
  return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
}

std::vector<std::string> FramesDir::names() const {
  std::vector<std::string> names;
  // The listing gets a descriptor of its own: closedir closes what it was given.
  const int listed = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0)
    return names;
  DIR* dir = ::fdopendir(listed);
  if (!dir) {
    ::close(listed);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

std::optional<std::string> FramesDir::read(const std::string& name, std::size_t limit) const {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. Type and size are then
  // checked on the open descriptor, so they belong to the very file that is read.
  const FileDescriptor fd(
      ::openat(fd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid())
    return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
      static_cast<std::uint64_t>(st.st_size) > limit) {
    return std::nullopt;
  }
  std::string data(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd.get(), data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    // Zero here means the file shrank after fstat: a partial picture is dropped. An empty file
    // skips the loop and gives an empty string.
    if (n <= 0)
      return std::nullopt;
    done += static_cast<std::size_t>(n);
  }
  return data;
}

void FramesDir::writeAll(const std::vector<File>& files) const {
  for (const File& f : files) {
    if (kindOf(f.name) == Kind::Other) {
      throw StoreError("Кадр «" + pathOf(f.name) +
                       "» — ссылка или не обычный файл; через него ничего не записано");
    }
  }
  std::vector<LockedTemp> temps;
  std::size_t renamed = 0;  // counted from the last file
  auto undo = [&](const std::string& failed, int err) {
    // Renames run from the back, so the temporaries still under their own names are the first
    // ones: with three files and one renamed, indexes 0 and 1 are unlinked.
    for (std::size_t i = 0; i < temps.size() - renamed; ++i)
      ::unlinkat(fd_.get(), temps[i].name.c_str(), 0);
    // Once one file has its place the old set is broken: none of it stays.
    if (renamed > 0) {
      for (const File& f : files)
        removeRegular(f.name);
    }
    throw StoreError(fileErrorMessage("Не удалось записать кадр", pathOf(failed), err) +
                     "; кадры фильма не записаны");
  };
  temps.reserve(files.size());
  for (const File& f : files) {
    int error = 0;
    std::optional<LockedTemp> temp = createLockedTemp(fd_.get(), f.name, 0666, error);
    if (!temp)
      undo(f.name, error);
    temps.push_back(std::move(*temp));
    // Flushed before its rename, so that after a crash the final name does not stand for bytes
    // that never reached the disk.
    if (!kestrova::writeAll(temps.back().fd.get(), f.bytes) || ::fsync(temps.back().fd.get()) != 0)
      undo(f.name, errno);
  }
  // The temporaries stay open, and so locked, until every one has its place.
  while (renamed < temps.size()) {
    const std::size_t i = temps.size() - 1 - renamed;
    if (::renameat(fd_.get(), temps[i].name.c_str(), fd_.get(), files[i].name.c_str()) != 0)
      undo(files[i].name, errno);
    ++renamed;
  }
  sync();
}

int FramesDir::removeRegular(const std::string& name) const {
  const Kind kind = kindOf(name);
  if (kind == Kind::Missing)
    return 0;
  if (kind != Kind::Regular)
    return EPERM;
  // ENOENT means the name went away after kindOf looked, which is the result wanted.
  if (::unlinkat(fd_.get(), name.c_str(), 0) != 0 && errno != ENOENT)
    return errno;
  return 0;
}

void FramesDir::sync() const {
  ::fsync(fd_.get());
}

}  // namespace kestrova

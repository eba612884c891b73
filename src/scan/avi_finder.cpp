#include "scan/avi_finder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "probe/disc_layouts.h"
#include "probe/film_formats.h"
#include "store/atomic_file.h"

namespace kestrova {
namespace {

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

std::string resolvedRoot(const std::string& root) {
  const char* const what = "Не удалось открыть папку";
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(root.c_str(), nullptr), &std::free);
  if (!real)
    throw ScanError(fileErrorMessage(what, root, errno));
  struct stat st {};
  if (::stat(real.get(), &st) != 0)
    throw ScanError(fileErrorMessage(what, root, errno));
  if (!S_ISDIR(st.st_mode))
    throw ScanError(fileErrorMessage(what, root, ENOTDIR));
  return real.get();
}

std::string join(const std::string& folder, const char* name) {
  return folder == "/" ? folder + name : folder + "/" + name;
}

bool cancelled(const std::atomic<bool>* cancel) {
  return cancel && cancel->load(std::memory_order_relaxed);
}

std::string_view baseName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool hasAviExtension(std::string_view name) {
  if (name.size() < 4)
    return false;
  const std::string_view ext = name.substr(name.size() - 4);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return ext[0] == '.' && lower(ext[1]) == 'a' && lower(ext[2]) == 'v' && lower(ext[3]) == 'i';
}

bool pathLess(std::string_view a, std::string_view b) {
  // Component order is byte order with the separator below every other byte.
  auto key = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char x, char y) { return key(x) < key(y); });
}

namespace {

// A walk through the folders below the root, one folder at a time.
struct FolderWalk {
  const std::string& root;  // as the caller gave it, for the message when it cannot be read
  const std::atomic<bool>* cancel;
  const std::function<void(std::size_t)>& onFound;
  FoundFiles& found;
  // Bind mounts can make a folder its own descendant; a folder is entered once.
  std::set<std::pair<dev_t, ino_t>> entered;
  std::vector<std::string> pending;

  void add(std::string path, std::uint64_t size) {
    found.files.push_back({std::move(path), size});
    if (onFound)
      onFound(found.files.size());
  }
  void problem(const std::string& path, const char* what, int error) {
    found.problems.push_back({path, fileErrorMessage(what, path, error)});
  }
};

// One entry of `folder`: a film, a disc folder, a folder to enter later, or nothing.
void visitEntry(FolderWalk& walk, DIR* dir, const std::string& folder, const dirent& entry) {
  const std::string_view name = entry.d_name;
  if (name == "." || name == "..")
    return;
  // Names that cannot matter need no stat: a plain file that is not a film, a link.
  const std::string_view folderName = baseName(folder);
  if (entry.d_type == DT_LNK)
    return;
  if (entry.d_type == DT_REG && !isFilmFileName(name, folderName))
    return;

  struct stat st {};
  std::string path = join(folder, entry.d_name);
  if (::fstatat(::dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    walk.problem(path, "Не удалось прочитать", errno);
    return;
  }
  if (S_ISDIR(st.st_mode) && discLayoutOfFolderName(name)) {
    walk.add(std::move(path), 0);
  } else if (S_ISDIR(st.st_mode)) {
    walk.pending.push_back(std::move(path));
  } else if (S_ISREG(st.st_mode) && isFilmFileName(name, folderName)) {
    walk.add(std::move(path), static_cast<std::uint64_t>(st.st_size));
  }
}

// Reads one folder of the walk; the root that cannot be opened throws ScanError.
void readFolder(FolderWalk& walk, const std::string& folder) {
  DirHandle dir(::opendir(folder.c_str()));
  if (!dir) {
    if (folder == walk.found.root) {
      throw ScanError(fileErrorMessage("Не удалось открыть папку", walk.root, errno));
    }
    walk.problem(folder, "Не удалось прочитать папку", errno);
    return;
  }
  struct stat self {};
  if (::fstat(::dirfd(dir.get()), &self) == 0 &&
      !walk.entered.insert({self.st_dev, self.st_ino}).second) {
    return;
  }
  while (!cancelled(walk.cancel)) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0)
        walk.problem(folder, "Не удалось прочитать папку", errno);
      break;
    }
    visitEntry(walk, dir.get(), folder, *entry);
  }
}

}  // namespace

FoundFiles findFilms(const std::string& root, const std::atomic<bool>* cancel,
                     const std::function<void(std::size_t)>& onFound) {
  FoundFiles found;
  found.root = resolvedRoot(root);
  FolderWalk walk{root, cancel, onFound, found, {}, {}};

  if (discLayoutOfFolderName(baseName(found.root))) {
    walk.add(found.root, 0);
    return found;
  }

  walk.pending.push_back(found.root);
  while (!walk.pending.empty() && !cancelled(cancel)) {
    const std::string folder = std::move(walk.pending.back());
    walk.pending.pop_back();
    readFolder(walk, folder);
  }
  found.cancelled = cancelled(cancel);

  std::sort(found.files.begin(), found.files.end(),
            [](const FoundFile& a, const FoundFile& b) { return pathLess(a.path, b.path); });
  std::sort(found.problems.begin(), found.problems.end(),
            [](const ScanProblem& a, const ScanProblem& b) { return pathLess(a.path, b.path); });
  return found;
}

}  // namespace kestrova

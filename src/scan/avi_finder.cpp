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

FoundFiles findFilms(const std::string& root, const std::atomic<bool>* cancel,
                     const std::function<void(std::size_t)>& onFound) {
  FoundFiles found;
  found.root = resolvedRoot(root);

  if (isVideoTsName(baseName(found.root))) {
    found.files.push_back({found.root, 0});
    if (onFound)
      onFound(1);
    return found;
  }

  // Bind mounts can make a folder its own descendant; a folder is entered once.
  std::set<std::pair<dev_t, ino_t>> entered;
  std::vector<std::string> pending{found.root};
  while (!pending.empty() && !cancelled(cancel)) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();

    DirHandle dir(::opendir(folder.c_str()));
    if (!dir) {
      if (folder == found.root) {
        throw ScanError(fileErrorMessage("Не удалось открыть папку", root, errno));
      }
      found.problems.push_back(
          {folder, fileErrorMessage("Не удалось прочитать папку", folder, errno)});
      continue;
    }
    struct stat self {};
    if (::fstat(::dirfd(dir.get()), &self) == 0 &&
        !entered.insert({self.st_dev, self.st_ino}).second) {
      continue;
    }

    while (!cancelled(cancel)) {
      errno = 0;
      const dirent* entry = ::readdir(dir.get());
      if (!entry) {
        if (errno != 0) {
          found.problems.push_back(
              {folder, fileErrorMessage("Не удалось прочитать папку", folder, errno)});
        }
        break;
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..")
        continue;
      // Names that cannot matter need no stat: a plain file that is not a film, a link.
      const std::string_view folderName = baseName(folder);
      if (entry->d_type == DT_LNK)
        continue;
      if (entry->d_type == DT_REG && !isFilmFileName(name, folderName))
        continue;

      struct stat st {};
      const std::string path = join(folder, entry->d_name);
      if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        found.problems.push_back({path, fileErrorMessage("Не удалось прочитать", path, errno)});
        continue;
      }
      if (S_ISDIR(st.st_mode) && isVideoTsName(name)) {
        found.files.push_back({path, 0});
        if (onFound)
          onFound(found.files.size());
      } else if (S_ISDIR(st.st_mode)) {
        pending.push_back(path);
      } else if (S_ISREG(st.st_mode) && isFilmFileName(name, folderName)) {
        found.files.push_back({path, static_cast<std::uint64_t>(st.st_size)});
        if (onFound)
          onFound(found.files.size());
      }
    }
  }
  found.cancelled = cancelled(cancel);

  std::sort(found.files.begin(), found.files.end(),
            [](const FoundFile& a, const FoundFile& b) { return pathLess(a.path, b.path); });
  std::sort(found.problems.begin(), found.problems.end(),
            [](const ScanProblem& a, const ScanProblem& b) { return pathLess(a.path, b.path); });
  return found;
}

}  // namespace kestrova

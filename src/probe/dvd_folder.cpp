/*
 * Finds the VIDEO_TS folder of a disc, first by the given folder's own name, then among its direct
 * entries. Deeper levels are not searched, and a folder that cannot be opened gives nothing.
 */
#include "probe/dvd_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "probe/film_formats.h"
#include "store/catalog_paths.h"

namespace kestrova {
namespace {

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

}  // namespace

std::optional<std::string> videoTsFolderOf(const std::string& folder) {
  const std::string path = withoutTrailingSlashes(folder);
  struct stat st {};
  if (isVideoTsName(fileNameOf(path)))
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? std::optional(path)
                                                                 : std::nullopt;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir)
    return std::nullopt;
  while (const dirent* e = ::readdir(dir.get())) {
    if (!isVideoTsName(e->d_name))
      continue;
    const std::string candidate = (path == "/" ? "" : path) + "/" + e->d_name;
    // stat follows symbolic links, so a link to a directory is accepted; a plain file of that name
    // is passed over and the search goes on.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      return candidate;
  }
  return std::nullopt;
}

}  // namespace kestrova

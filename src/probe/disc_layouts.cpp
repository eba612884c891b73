#include "probe/disc_layouts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "store/catalog_paths.h"

namespace kestrova {

// Each layout's recognition and probe live in a file of their own beside this one.
bool isVideoTsName(std::string_view folderName);
ProbeResult probeDvdVideo(const std::string& videoTs, char decimalSeparator);

namespace {

const DiscLayout kDiscLayouts[] = {
    {"DVD-Video", isVideoTsName, "VIDEO_TS.IFO", probeDvdVideo},
};

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  // Folds A to Z only, so the locale has no say and bytes of non-ASCII letters must be equal.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

std::string withoutTrailingSlashes(std::string path) {
  // Stopping at one character keeps "/" as the root instead of an empty path.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::span<const DiscLayout> discLayouts() {
  return kDiscLayouts;
}

const DiscLayout* discLayoutOfFolderName(std::string_view folderName) {
  for (const DiscLayout& layout : kDiscLayouts) {
    if (layout.isDiscFolderName(folderName))
      return &layout;
  }
  return nullptr;
}

std::optional<DiscFolder> discFolderOf(const std::string& folder) {
  const std::string path = withoutTrailingSlashes(folder);
  if (const DiscLayout* layout = discLayoutOfFolderName(fileNameOf(path))) {
    // A recognised name settles the answer: if it is not a directory, nothing inside or beside it
    // is tried.
    if (!isFolder(path))
      return std::nullopt;
    return DiscFolder{layout, path};
  }
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir)
    return std::nullopt;
  while (const dirent* e = ::readdir(dir.get())) {
    const DiscLayout* layout = discLayoutOfFolderName(e->d_name);
    if (!layout)
      continue;
    // For the root the prefix is dropped, giving "/VIDEO_TS" and not "//VIDEO_TS".
    const std::string candidate = (path == "/" ? "" : path) + "/" + e->d_name;
    if (isFolder(candidate))
      return DiscFolder{layout, candidate};
  }
  return std::nullopt;
}

const DiscLayout* discLayoutOfStandIn(std::string_view fileName) {
  for (const DiscLayout& layout : kDiscLayouts) {
    if (!layout.standInFile.empty() && sameLetters(fileName, layout.standInFile))
      return &layout;
  }
  return nullptr;
}

}  // namespace kestrova

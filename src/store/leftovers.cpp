/*
 * Picks candidates by name in the catalog's folder, then lets removeIfOrphan decide by the lock
 * which of them go; frame temporaries are left to removeFrameLeftovers.
 */
#include "store/leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "store/atomic_file.h"
#include "store/catalog_paths.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"
#include "store/locked_temp.h"

namespace kestrova {
namespace {

void removeTemporariesOf(const std::vector<std::string>& targets, const std::string& folder) {
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid())
    return;
  // closedir also closes the descriptor given to fdopendir, so the listing gets its own and `dir`
  // stays open for the removals and the fsync.
  const int listed = ::openat(dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (!entries) {
    if (listed >= 0)
      ::close(listed);
    return;
  }
  // Names are gathered first, so that no entry is removed while readdir still walks the folder.
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(entries)) {
    for (const std::string& target : targets)
      if (isTemporaryOf(entry->d_name, target))
        found.emplace_back(entry->d_name);
  }
  ::closedir(entries);
  bool removed = false;
  for (const std::string& name : found)
    removed |= removeIfOrphan(dir.get(), name);
  // Syncing the folder makes the removals themselves durable.
  if (removed)
    ::fsync(dir.get());
}

}  // namespace

void removeLeftovers(const std::string& catalogPath) {
  const std::string name = fileNameOf(catalogPath);
  if (name.empty())
    return;
  std::vector<std::string> targets{name};
  // When both names are equal, a second target would list each temporary twice.
  if (const std::string twin = fileNameOf(PkbFileName(catalogPath)); twin != name)
    targets.push_back(twin);
  removeTemporariesOf(targets, folderOf(catalogPath));
  removeFrameLeftovers(catalogPath);
}

}  // namespace kestrova

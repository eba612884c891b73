#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// The folder given for scanning cannot be walked at all (missing, not a folder, unreadable).
class ScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FoundFile {
  std::string path;        // UTF-8, under the resolved root
  std::uint64_t size = 0;  // bytes on disk; 0 for a DVD-Video folder until it is probed
};

// Something under the root that could not be looked at; the walk went on without it.
struct ScanProblem {
  std::string path;     // UTF-8
  std::string message;  // UTF-8, for the user
};

struct FoundFiles {
  std::string root;              // the folder walked, with links resolved
  std::vector<FoundFile> files;  // in path order
  std::vector<ScanProblem> problems;
  bool cancelled = false;
};

// Whether a file name ends in ".avi", in any letter case.
bool hasAviExtension(std::string_view fileName);

// Orders paths component by component (a folder's files before a sibling folder whose
// name merely starts with the same letters), bytes compared as unsigned.
bool pathLess(std::string_view a, std::string_view b);

// Every film in `root` and its subfolders: each regular file whose name isFilmFileName
// takes (*.avi, *.mkv, … in any letter case), and each disc folder of the table of disc
// layouts (DVD-Video's VIDEO_TS) as one film, its files not listed on their own. Symbolic links are
// not followed: whatever one points at inside the folder is found by its own path, and what lies
// outside is not part of the disc. A subfolder that cannot be read becomes a problem; the root
// itself throws ScanError. `onFound` hears the running count; `cancel` (may be null) is polled
// between entries.
FoundFiles findFilms(const std::string& root, const std::atomic<bool>* cancel,
                     const std::function<void(std::size_t found)>& onFound);

}  // namespace kestrova

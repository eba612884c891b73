#pragma once

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/avi_info_data.h"

namespace kestrova {

class CatalogLock;
class CatalogTree;

// The frames of a catalog's films live beside it, in a folder named after it
// (films.pkb → films.frames/), one JPEG file per frame: "<key>-<n>.jpg", n from 1. The
// catalog file itself holds no trace of them, so other programs read it as before.

// The folder of the catalog at `catalogPath`: its extension replaced by ".frames".
std::string framesFolderOf(std::string_view catalogPath);

// Sixteen hex digits naming a film's frames: a hash of its ten file texts (the texts that
// make two records the same film, except the user's rip quality) as the catalog file
// gives them back, so the key survives a save and a load.
std::string filmFramesKey(const FileTexts& film);

// "<key>-<number>.jpg"
std::string frameFileName(std::string_view key, int number);

// The frames folder follows the catalog's lock: every writer of frames and every clean-up
// holds the catalog file's CatalogLock, so a clean-up that read the catalog never removes
// frames written after it looked, and two writers take turns. A catalog that does not
// exist yet has nothing to lock.

// Writes the film's frames into the catalog's frames folder (made when missing), each
// written beside and renamed over its name, so a reader or a second writer never sees
// half a picture. Holds the catalog's lock while writing: `held` when the caller holds it
// already (a second lock of the same file in one process would wait for itself), a lock
// of its own otherwise. Throws StoreError, also when another writer keeps the catalog
// longer than kCatalogLockWait.
void saveFilmFrames(const std::string& catalogPath, const FileTexts& film,
                    const std::vector<std::string>& jpegs, const CatalogLock* held = nullptr);

// Paths of the film's frames, in order, as far as they exist.
std::vector<std::string> filmFramePaths(const std::string& catalogPath, const FileTexts& film);

// A catalog's frames folder as it stood when listed: which films have frames there and how
// many, so that asking about a film costs no call to the file system. Made once for a
// whole-catalog report; a missing folder is a folder without frames.
class FramesFolder {
 public:
  // Frame files larger than this are not pictures we wrote, and are never read.
  static constexpr std::size_t kLargestFrameBytes = 4 << 20;

  explicit FramesFolder(const std::string& catalogPath);

  bool empty() const { return counts_.empty(); }

  // The bytes of the film's frames 1, 2, … as far as they were listed and can still be
  // read: a file that went away, is no longer a regular file (a link is never followed)
  // or is too large ends the list.
  std::vector<std::string> read(const FileTexts& film) const;

 private:
  std::string folder_;
  std::unordered_map<std::string, int> counts_;  // key → frames 1…n listed
};

// The keys of the films in a catalog tree: the frames to keep.
using FrameKeys = std::set<std::string, std::less<>>;
FrameKeys frameKeysOf(const CatalogTree& tree);

// The frame files in the catalog's frames folder whose film is not in `tree` (whose key
// is not in `keep`), sorted. Files not named like frames are never counted.
std::vector<std::string> orphanFrames(const std::string& catalogPath, const CatalogTree& tree);
std::vector<std::string> orphanFrames(const std::string& catalogPath, const FrameKeys& keep);

// Removes the orphan frames (nothing with `dryRun`) and returns their paths. The caller
// holds the catalog's lock from the load of `tree` on. Throws StoreError for a file that
// could not be removed, after trying the rest.
std::vector<std::string> pruneFrames(const std::string& catalogPath, const CatalogTree& tree,
                                     bool dryRun);

// Removes those of `listed` (frames shown to the user earlier) that are still orphans
// now, against `keep`, and returns them; a frame written again meanwhile stays. The caller
// holds the catalog's lock. Throws StoreError as pruneFrames does.
std::vector<std::string> pruneListedFrames(const std::string& catalogPath, const FrameKeys& keep,
                                           const std::vector<std::string>& listed);

}  // namespace kestrova

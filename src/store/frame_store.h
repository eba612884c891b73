#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/avi_info_data.h"
#include "store/frames_dir.h"

namespace kestrova {

class CatalogLock;
class CatalogTree;

// The frames of a catalog's films live beside it, in a folder named after it
// (films.pkb → films.frames/), one JPEG file per frame: "<key>-<n>.jpg", n from 1, and a
// film's poster beside them as "<key>-poster.jpg". The catalog file itself holds no trace
// of them, so other programs read it as before. Whatever keeps, carries or prunes a film's
// frames does the same with its poster.

// The folder of the catalog at `catalogPath`: its extension replaced by ".frames".
std::string framesFolderOf(std::string_view catalogPath);

// Sixteen hex digits naming a film's frames: a hash of the nine texts that describe the
// film's file (size, duration, frame size, codecs, bitrates, bits per pixel) as the catalog
// file gives them back, so the key survives a save and a load, and a film keeps its frames
// when its title, disc or quality changes. A film without any of those texts (typed in by
// hand) is named by its title as well, as the earlier key does.
std::string filmFramesKey(const FileTexts& film);

// The key frames were filed under before: the same hash over the title and the nine file
// texts. Frames found under it are still the film's; new frames go under filmFramesKey.
std::string earlierFramesKey(const FileTexts& film);

// "<key>-<number>.jpg"
std::string frameFileName(std::string_view key, int number);

// The frames folder follows the catalog's lock: every writer of frames and every clean-up
// holds the catalog file's CatalogLock, so a clean-up that read the catalog never removes
// frames written after it looked, and two writers take turns. A catalog that does not
// exist yet has nothing to lock.

// Removes the temporaries that writers of frames killed midway left in the catalog's
// frames folder, those no live process holds. The caller holds the catalog's lock.
void removeFrameLeftovers(const std::string& catalogPath);

// Writes the film's frames into the catalog's frames folder (made when missing), all of
// them or none: each is written beside its name and renamed over it inside the folder,
// which is opened once and never through a link, so a reader or a second writer never
// sees half a picture and a planted link is refused rather than written through. Frames
// of an earlier, longer set of the film and those under its earlier key go. Holds the
// catalog's lock while writing: `held` when the caller holds it already (a second lock of
// the same file in one process would wait for itself), a lock of its own otherwise.
// Throws StoreError, also when another writer keeps the catalog longer than
// kCatalogLockWait.
void saveFilmFrames(const std::string& catalogPath, const FileTexts& film,
                    const std::vector<std::string>& jpegs, const CatalogLock* held = nullptr);

// A film whose texts changed from `before` to `after` keeps its frames and its poster: when
// they are filed under a key that no longer names it (an earlier key, or a file text
// edited), they are copied under its new key, unless it has frames (a poster) there already. The
// old ones stay for the catalog on disk, which may still hold the film as it was, until a clean-up.
// Holds the catalog's lock as saveFilmFrames does. Throws StoreError.
void carryFilmFrames(const std::string& catalogPath, const FileTexts& before,
                     const FileTexts& after, const CatalogLock* held = nullptr);

// "<key>-poster.jpg": the film's poster, kept beside its frames.
std::string posterFileName(std::string_view key);

// Writes the film's poster (a JPEG file's bytes) into the catalog's frames folder, in its
// place of an earlier one, with the safety and the lock of saveFilmFrames. Throws
// StoreError.
void saveFilmPoster(const std::string& catalogPath, const FileTexts& film, const std::string& jpeg,
                    const CatalogLock* held = nullptr);

// The path of the film's poster, when the catalog's frames folder holds one under its key
// (or its earlier key).
std::optional<std::string> filmPosterPath(const std::string& catalogPath, const FileTexts& film);

// Paths of the film's frames, in order, as far as they exist.
std::vector<std::string> filmFramePaths(const std::string& catalogPath, const FileTexts& film);

// A catalog's frames folder as it stood when listed: which films have frames there and how
// many, so that asking about a film costs no call to the file system. Made once for a
// whole-catalog report; a missing folder, or a link in its place, is a folder without
// frames.
class FramesFolder {
 public:
  // Frame files larger than this are not pictures we wrote, and are never read.
  static constexpr std::size_t kLargestFrameBytes = 4 << 20;

  explicit FramesFolder(const std::string& catalogPath);

  bool empty() const { return counts_.empty() && posters_.empty(); }

  // The bytes of the film's frames 1, 2, … as far as they were listed and can still be
  // read: a file that went away, is no longer a regular file (a link is never followed)
  // or is too large ends the list.
  std::vector<std::string> read(const FileTexts& film) const;

  // The bytes of the film's poster, when one was listed and can still be read as its frames
  // can.
  std::optional<std::string> readPoster(const FileTexts& film) const;

 private:
  std::optional<FramesDir> dir_;
  std::unordered_map<std::string, int> counts_;  // key → frames 1…n listed
  std::set<std::string, std::less<>> posters_;   // keys with a poster listed
};

// The keys of the films in a catalog tree, earlier keys included: the frames to keep.
using FrameKeys = std::set<std::string, std::less<>>;
FrameKeys frameKeysOf(const CatalogTree& tree);

// The frame files (and posters) in the catalog's frames folder whose film is not in `tree`
// (whose key is not in `keep`), sorted. Only regular files named like frames or posters
// are counted; a frames
// folder that is a link throws StoreError.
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

/*
 * Keeps JPEG frames and a poster for each film of a catalog as files in one folder, named by a
 * hash of the film's technical texts so that no index is needed. Two keys can lead to a film's
 * files: the current one, and an earlier one that also hashes the title. Lookups try the current
 * key first, saves write under it. Savers and the carry-over work under the catalog's lock, the
 * caller's or their own, and sync the folder after writing. Pruning compares the folder's names
 * with the keys a tree yields and leaves names of any other form alone.
 */
#include "store/frame_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>

#include "catalog/catalog_tree.h"
#include "store/atomic_file.h"
#include "store/catalog_lock.h"
#include "store/catalog_paths.h"
#include "store/locked_temp.h"

namespace kestrova {
namespace {

// A 64-bit hash written in hexadecimal, four bits a digit: 64 / 4 = 16.
constexpr std::size_t kKeyLength = 16;
// Tied to the two-digit limit in frameFileOf and to the size of the bitset in FramesFolder; a
// larger bound needs all three changed together.
constexpr int kMostFrames = 99;

// A text as a save and a load give it back: the writer puts a blank for a zero byte and
// a line break, the reader trims blanks and control characters at both ends.
std::string_view readBack(std::string_view text, std::string& scratch) {
  // The result points into `scratch`, so it holds only until the next call with the same buffer.
  // For example, a line break, "A", a zero byte, "B" and a blank come back as "A B". A film must
  // hash alike before a save and after the next load, or its frames would no longer be found.
  scratch.assign(text);
  for (char& c : scratch)
    if (c == '\0' || c == '\r' || c == '\n')
      c = ' ';
  std::string_view v = scratch;
  // The cast matters: where char is signed, bytes of non-ASCII letters are negative and would be
  // trimmed as if they were control characters.
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= 0x20)
    v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= 0x20)
    v.remove_suffix(1);
  return v;
}

// 64-bit FNV-1a: stable across builds and machines, unlike std::hash.
void mix(std::uint64_t& h, unsigned char byte) {
  h ^= byte;
  h *= 0x100000001b3ULL;
}

// Lower case only, as hashKey writes it. A name with capital hex digits is therefore no film file,
// and pruning passes it by.
bool isKey(std::string_view s) {
  return s.size() == kKeyLength && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The key is a view into the name that was parsed, so it must not outlive that name. The number is
// 1 to 99 when there is a key and 0 when there is none.
struct FrameFile {
  std::string_view key;  // empty for a name not made like a frame's
  int number = 0;
};

// The key and number of a frame file's name "<key>-<n>.jpg".
FrameFile frameFileOf(std::string_view name) {
  // The shortest name has a dash, one digit and ".jpg" after the key, 6 characters. Of 23
  // characters, 23 - 16 - 5 = 2 are the number.
  if (name.size() < kKeyLength + 6 || name.substr(kKeyLength, 1) != "-" || !name.ends_with(".jpg"))
    return {};
  const std::string_view number = name.substr(kKeyLength + 1, name.size() - kKeyLength - 5);
  // A leading zero is refused, so each number has one spelling, the one frameFileName gives: "7"
  // passes, "07" and "0" do not.
  if (number.empty() || number.size() > 2 || number.front() == '0' ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  const std::string_view key = name.substr(0, kKeyLength);
  if (!isKey(key))
    return {};
  int n = 0;
  for (const char c : number)
    n = n * 10 + (c - '0');
  return {key, n};
}

constexpr std::string_view kPosterSuffix = "-poster.jpg";

// The key of a poster file's name "<key>-poster.jpg"; empty for any other name.
std::string_view keyOfPosterFile(std::string_view name) {
  if (name.size() != kKeyLength + kPosterSuffix.size() || !name.ends_with(kPosterSuffix))
    return {};
  const std::string_view key = name.substr(0, kKeyLength);
  return isKey(key) ? key : std::string_view();
}

// The key of a file the folder keeps for a film, a frame or its poster; empty for any
// other name.
std::string_view keyOfFilmFile(std::string_view name) {
  const std::string_view key = frameFileOf(name).key;
  return key.empty() ? keyOfPosterFile(name) : key;
}

// The file names of a film's frames 1, 2, … under `key` while they are regular files.
std::vector<std::string> framesUnder(const FramesDir& dir, std::string_view key) {
  std::vector<std::string> names;
  // The run ends at the first gap: with 1, 2 and 4 in the folder only 1 and 2 belong to the film.
  // A link or a folder under a frame's name ends it too.
  for (int n = 1; n <= kMostFrames; ++n) {
    std::string name = frameFileName(key, n);
    if (dir.kindOf(name) != FramesDir::Kind::Regular)
      break;
    names.push_back(std::move(name));
  }
  return names;
}

// The film's frames where they are: under its key, or else under its earlier key.
std::vector<std::string> framesOf(const FramesDir& dir, const FileTexts& film) {
  // The two keys are never mixed: a single frame under the current key hides all those under the
  // earlier one.
  std::vector<std::string> names = framesUnder(dir, filmFramesKey(film));
  if (names.empty())
    names = framesUnder(dir, earlierFramesKey(film));
  return names;
}

// The name of the film's poster where it is: under its key, or else under its earlier key.
std::optional<std::string> posterOf(const FramesDir& dir, const FileTexts& film) {
  for (const std::string& key : {filmFramesKey(film), earlierFramesKey(film)}) {
    std::string name = posterFileName(key);
    if (dir.kindOf(name) == FramesDir::Kind::Regular)
      return name;
  }
  return std::nullopt;
}

// Removes the frames under `key` numbered from `first` on.
void removeFramesFrom(const FramesDir& dir, std::string_view key, int first) {
  // Only a missing name ends the loop; something other than a regular file is passed over. After 3
  // frames replace 5, the call starts at 4, removes 4 and 5 and stops at 6.
  for (int n = first; n <= kMostFrames; ++n) {
    if (dir.kindOf(frameFileName(key, n)) == FramesDir::Kind::Missing)
      break;
    dir.removeRegular(frameFileName(key, n));
  }
}

std::string hashKey(std::initializer_list<const CompactText*> texts) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  std::string scratch;
  for (const CompactText* text : texts) {
    const std::string_view v = readBack(*text, scratch);
    // The length first, so that ("ab", "c") and ("a", "bc") differ.
    for (int shift = 0; shift < 64; shift += 8)
      mix(h, static_cast<unsigned char>(static_cast<std::uint64_t>(v.size()) >> shift));
    for (const char c : v)
      mix(h, static_cast<unsigned char>(c));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key(kKeyLength, '0');
  // The lowest four bits go to the last place, so the key reads as the number does, with leading
  // zeros: 0x1f ends in "1f" after fourteen zeros.
  for (std::size_t i = 0; i < kKeyLength; ++i)
    key[kKeyLength - 1 - i] = kHex[(h >> (4 * i)) & 0xF];
  return key;
}

}  // namespace

std::string framesFolderOf(std::string_view catalogPath) {
  return replaceExtension(catalogPath, ".frames");
}

// The keys name files on disk, so their texts are fixed lists and not the film-field table:
// a field added later must not orphan every frame taken before it.
std::string filmFramesKey(const FileTexts& film) {
  // The title is left out, so renaming a film keeps its frames. The order of the fields is part of
  // the hash: moving one changes every key.
  const std::initializer_list<const CompactText*> facts = {
      &film.FileSize,     &film.Duration,   &film.FrameSize,    &film.FourCC, &film.VideoCodec,
      &film.VideoBitrate, &film.AudioCodec, &film.AudioBitrate, &film.Bpp};
  std::string scratch;
  const bool described = std::any_of(
      facts.begin(), facts.end(),
      [&scratch](const CompactText* text) { return !readBack(*text, scratch).empty(); });
  // With all nine texts blank, every such film would share one key and so one set of frames; the
  // key with the title tells them apart.
  return described ? hashKey(facts) : earlierFramesKey(film);
}

// Frames stored under this key are still found by the lookups, so its fields and their order must
// stay as they are. It equals filmFramesKey for a film with no technical texts.
std::string earlierFramesKey(const FileTexts& film) {
  return hashKey({&film.Title, &film.FileSize, &film.Duration, &film.FrameSize, &film.FourCC,
                  &film.VideoCodec, &film.VideoBitrate, &film.AudioCodec, &film.AudioBitrate,
                  &film.Bpp});
}

std::string frameFileName(std::string_view key, int number) {
  return std::string(key) + "-" + std::to_string(number) + ".jpg";
}

std::string posterFileName(std::string_view key) {
  return std::string(key) + "-poster.jpg";
}

std::optional<std::string> filmPosterPath(const std::string& catalogPath, const FileTexts& film) {
  // A link in the folder's place leads to no poster of ours.
  const std::optional<FramesDir> dir = FramesDir::openToRead(catalogPath);
  if (!dir)
    return std::nullopt;
  const std::optional<std::string> name = posterOf(*dir, film);
  return name ? std::optional(dir->pathOf(*name)) : std::nullopt;
}

void saveFilmPoster(const std::string& catalogPath, const FileTexts& film, const std::string& jpeg,
                    const CatalogLock* held) {
  if (jpeg.empty())
    return;
  // The caller's lock serves only if it is for this very path, compared as a string; otherwise one
  // is taken here and held until the function returns.
  std::optional<CatalogLock> own;
  if (!held || held->path() != catalogPath)
    own.emplace(catalogPath, CatalogLock::IfMissing::LeaveMissing);
  const FramesDir dir = *FramesDir::open(catalogPath, /*create=*/true);
  // A poster still stored under the earlier key is left there; lookups try the current key first
  // and so find this one.
  dir.writeAll({{posterFileName(filmFramesKey(film)), jpeg}});
  dir.sync();
}

void saveFilmFrames(const std::string& catalogPath, const FileTexts& film,
                    const std::vector<std::string>& jpegs, const CatalogLock* held) {
  // An empty list changes nothing: it does not clear the frames already stored.
  if (jpegs.empty())
    return;
  std::optional<CatalogLock> own;
  if (!held || held->path() != catalogPath)
    own.emplace(catalogPath, CatalogLock::IfMissing::LeaveMissing);
  const FramesDir dir = *FramesDir::open(catalogPath, /*create=*/true);
  const std::string key = filmFramesKey(film);
  const int count = static_cast<int>(std::min<std::size_t>(jpegs.size(), kMostFrames));
  std::vector<FramesDir::File> files;
  for (int i = 0; i < count; ++i)
    files.push_back({frameFileName(key, i + 1), jpegs[static_cast<std::size_t>(i)]});
  dir.writeAll(files);
  // The new set may be shorter than the old one, whose remaining frames would otherwise continue
  // the run and be taken for part of it.
  removeFramesFrom(dir, key, count + 1);
  // Done after the new frames are written, so the old set goes only once its replacement is there.
  // When both keys are equal, this would delete the frames just saved, hence the test.
  if (const std::string earlier = earlierFramesKey(film); earlier != key)
    removeFramesFrom(dir, earlier, 1);
  dir.sync();
}

void carryFilmFrames(const std::string& catalogPath, const FileTexts& before,
                     const FileTexts& after, const CatalogLock* held) {
  if (catalogPath.empty())
    return;
  std::optional<CatalogLock> own;
  // `held` is pointed at the new lock so that the two save functions called below find the catalog
  // locked and do not lock it again.
  if (!held || held->path() != catalogPath)
    held = &own.emplace(catalogPath, CatalogLock::IfMissing::LeaveMissing);
  const std::optional<FramesDir> dir = FramesDir::open(catalogPath, /*create=*/false);
  if (!dir)
    return;
  // The poster goes with the film as its frames do, each of them unless the film has one
  // under its new key already.
  if (dir->kindOf(posterFileName(filmFramesKey(after))) == FramesDir::Kind::Missing) {
    if (const std::optional<std::string> poster = posterOf(*dir, before)) {
      if (const std::optional<std::string> bytes =
              dir->read(*poster, FramesFolder::kLargestFrameBytes))
        saveFilmPoster(catalogPath, after, *bytes, held);
    }
  }
  // Comes after the poster, which must move even when the film already has frames under its new
  // key.
  if (!framesUnder(*dir, filmFramesKey(after)).empty())
    return;
  // All frames are read before any is written, since saveFilmFrames may remove the very files they
  // come from when these lie under the earlier key.
  std::vector<std::string> jpegs;
  for (const std::string& name : framesOf(*dir, before)) {
    std::optional<std::string> bytes = dir->read(name, FramesFolder::kLargestFrameBytes);
    // Stopping here keeps the frames a run from 1; skipping an unreadable one would renumber those
    // after it.
    if (!bytes)
      break;
    jpegs.push_back(std::move(*bytes));
  }
  saveFilmFrames(catalogPath, after, jpegs, held);
}

std::vector<std::string> filmFramePaths(const std::string& catalogPath, const FileTexts& film) {
  // A link in the folder's place leads to no frames of ours.
  const std::optional<FramesDir> dir = FramesDir::openToRead(catalogPath);
  std::vector<std::string> paths;
  if (dir) {
    for (const std::string& name : framesOf(*dir, film))
      paths.push_back(dir->pathOf(name));
  }
  return paths;
}

FramesFolder::FramesFolder(const std::string& catalogPath)
    : dir_(FramesDir::openToRead(catalogPath)) {
  if (!dir_)
    return;
  // One listing of the folder serves all later lookups. Bit 0 stays unused, so the bit's index is
  // the frame's number, up to 99.
  std::unordered_map<std::string, std::bitset<kMostFrames + 1>> numbers;
  for (const std::string& name : dir_->names()) {
    const FrameFile f = frameFileOf(name);
    if (!f.key.empty())
      numbers[std::string(f.key)].set(static_cast<std::size_t>(f.number));
    else if (const std::string_view key = keyOfPosterFile(name); !key.empty())
      posters_.emplace(key);
  }
  for (const auto& [key, present] : numbers) {
    int n = 0;
    // Counts the unbroken run from 1, as framesUnder does: 1, 2 and 4 give 2, and a lone 2 gives 0
    // and no entry. The bound is tested first, so the index never passes 99.
    while (n < kMostFrames && present.test(static_cast<std::size_t>(n) + 1))
      ++n;
    if (n > 0)
      counts_.emplace(key, n);
  }
}

std::vector<std::string> FramesFolder::read(const FileTexts& film) const {
  std::vector<std::string> frames;
  // Also covers a folder that could not be opened: the counts are then empty, and `dir_` is not
  // used below.
  if (counts_.empty())
    return frames;
  auto found = counts_.find(filmFramesKey(film));
  if (found == counts_.end())
    found = counts_.find(earlierFramesKey(film));
  if (found == counts_.end())
    return frames;
  for (int n = 1; n <= found->second; ++n) {
    std::optional<std::string> bytes =
        dir_->read(frameFileName(found->first, n), kLargestFrameBytes);
    if (!bytes)
      break;
    frames.push_back(std::move(*bytes));
  }
  return frames;
}

std::optional<std::string> FramesFolder::readPoster(const FileTexts& film) const {
  if (posters_.empty())
    return std::nullopt;
  for (const std::string& key : {filmFramesKey(film), earlierFramesKey(film)}) {
    // The first key listed decides: if its file cannot be read, the earlier key is not tried.
    if (posters_.contains(key))
      return dir_->read(posterFileName(key), kLargestFrameBytes);
  }
  return std::nullopt;
}

FrameKeys frameKeysOf(const CatalogTree& tree) {
  FrameKeys keys;
  for (const Node* n = tree.first(); n; n = n->next()) {
    if (const AviInfoData* r = n->record()) {
      const FileTexts texts = fileTextsOf(*r);
      keys.insert(filmFramesKey(texts));
      // Both keys are kept, because a film's files may still lie under the earlier one and would
      // otherwise be pruned as orphans.
      keys.insert(earlierFramesKey(texts));
    }
  }
  return keys;
}

std::vector<std::string> orphanFrames(const std::string& catalogPath, const CatalogTree& tree) {
  return orphanFrames(catalogPath, frameKeysOf(tree));
}

namespace {

// The names of the orphan frames in the folder, sorted.
std::vector<std::string> orphanNames(const FramesDir& dir, const FrameKeys& keep) {
  std::vector<std::string> orphans;
  for (std::string& name : dir.names()) {
    const std::string_view key = keyOfFilmFile(name);
    // `key` is a view into `name`, so the name may be moved away only after this test.
    if (key.empty() || keep.contains(key) || dir.kindOf(name) != FramesDir::Kind::Regular)
      continue;
    orphans.push_back(std::move(name));
  }
  std::sort(orphans.begin(), orphans.end());
  return orphans;
}

std::vector<std::string> pathsIn(const FramesDir& dir, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names)
    paths.push_back(dir.pathOf(name));
  return paths;
}

void removeFrames(const FramesDir& dir, const std::vector<std::string>& names) {
  std::string failure;
  for (const std::string& name : names) {
    // A failure does not stop the rest from being removed; the first one is reported after the
    // folder has been synced.
    if (const int err = dir.removeRegular(name); err != 0 && failure.empty())
      failure = fileErrorMessage("Не удалось удалить кадр", dir.pathOf(name), err);
  }
  dir.sync();
  if (!failure.empty())
    throw StoreError(failure);
}

}  // namespace

std::vector<std::string> orphanFrames(const std::string& catalogPath, const FrameKeys& keep) {
  const std::optional<FramesDir> dir = FramesDir::open(catalogPath, /*create=*/false);
  return dir ? pathsIn(*dir, orphanNames(*dir, keep)) : std::vector<std::string>{};
}

std::vector<std::string> pruneFrames(const std::string& catalogPath, const CatalogTree& tree,
                                     bool dryRun) {
  const std::optional<FramesDir> dir = FramesDir::open(catalogPath, /*create=*/false);
  if (!dir)
    return {};
  const std::vector<std::string> orphans = orphanNames(*dir, frameKeysOf(tree));
  if (!dryRun)
    removeFrames(*dir, orphans);
  return pathsIn(*dir, orphans);
}

std::vector<std::string> pruneListedFrames(const std::string& catalogPath, const FrameKeys& keep,
                                           const std::vector<std::string>& listed) {
  const std::optional<FramesDir> dir = FramesDir::open(catalogPath, /*create=*/false);
  if (!dir)
    return {};
  // The orphans are worked out afresh, so a listed file that a film has come to use since is
  // spared, and an orphan not listed stays. With b, c, d now and a, b, c listed, b and c go.
  const std::vector<std::string> now = pathsIn(*dir, orphanNames(*dir, keep));
  std::vector<std::string> sortedListed = listed;
  // set_intersection needs both ranges sorted. `now` already is, as its sorted names all share one
  // folder prefix.
  std::sort(sortedListed.begin(), sortedListed.end());
  std::vector<std::string> orphans;
  std::set_intersection(now.begin(), now.end(), sortedListed.begin(), sortedListed.end(),
                        std::back_inserter(orphans));
  std::vector<std::string> names;
  // Cuts off the folder's path and the separator after it, as removal works by name within the
  // open folder.
  for (const std::string& path : orphans)
    names.push_back(path.substr(dir->path().size() + 1));
  removeFrames(*dir, names);
  return orphans;
}

void removeFrameLeftovers(const std::string& catalogPath) {
  // Nothing is removed through a link.
  const std::optional<FramesDir> dir = FramesDir::openToRead(catalogPath);
  if (!dir)
    return;
  bool removed = false;
  for (const std::string& name : dir->names()) {
    // "<key>-<n>.jpg.XXXXXX", "<key>-poster.jpg.XXXXXX"
    const std::size_t dot = name.rfind('.');
    // Cutting at the last dot protects finished files: "<key>-3.jpg" leaves "<key>-3", which is no
    // film file's name, while a leftover leaves the full "<key>-3.jpg".
    if (dot == std::string::npos || keyOfFilmFile(std::string_view(name).substr(0, dot)).empty())
      continue;
    if (isTemporaryOf(name, name.substr(0, dot)) && removeIfOrphan(dir->fd(), name))
      removed = true;
  }
  if (removed)
    dir->sync();
}

}  // namespace kestrova

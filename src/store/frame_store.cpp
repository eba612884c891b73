#include "store/frame_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>

#include "catalog/catalog_tree.h"
#include "store/atomic_file.h"
#include "store/catalog_lock.h"
#include "store/catalog_paths.h"

namespace kestrova {
namespace {

constexpr std::size_t kKeyLength = 16;
constexpr int kMostFrames = 99;

// A text as a save and a load give it back: the writer puts a blank for a zero byte and
// a line break, the reader trims blanks and control characters at both ends.
std::string_view readBack(std::string_view text, std::string& scratch) {
  scratch.assign(text);
  for (char& c : scratch)
    if (c == '\0' || c == '\r' || c == '\n')
      c = ' ';
  std::string_view v = scratch;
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

bool isKey(std::string_view s) {
  return s.size() == kKeyLength && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

struct FrameFile {
  std::string_view key;  // empty for a name not made like a frame's
  int number = 0;
};

// The key and number of a frame file's name "<key>-<n>.jpg".
FrameFile frameFileOf(std::string_view name) {
  if (name.size() < kKeyLength + 6 || name.substr(kKeyLength, 1) != "-" || !name.ends_with(".jpg"))
    return {};
  const std::string_view number = name.substr(kKeyLength + 1, name.size() - kKeyLength - 5);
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

std::string_view keyOfFrameFile(std::string_view name) {
  return frameFileOf(name).key;
}

// The whole of a regular file of at most `limit` bytes, or nothing.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return std::nullopt;
  std::optional<std::string> bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
      static_cast<std::uint64_t>(st.st_size) <= limit) {
    std::string data(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      done += static_cast<std::size_t>(n);
    }
    if (done == data.size())
      bytes = std::move(data);
  }
  ::close(fd);
  return bytes;
}

void makeFolder(const std::string& folder) {
  const std::string what = "Не удалось создать папку кадров";
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
    throw StoreError(fileErrorMessage(what, folder, errno));
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0)
    throw StoreError(fileErrorMessage(what, folder, errno));
  if (!S_ISDIR(st.st_mode))
    throw StoreError(what + " «" + folder + "»: это не папка");
}

}  // namespace

std::string framesFolderOf(std::string_view catalogPath) {
  return replaceExtension(catalogPath, ".frames");
}

std::string filmFramesKey(const FileTexts& film) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  std::string scratch;
  for (const std::string* text :
       {&film.Title, &film.FileSize, &film.Duration, &film.FrameSize, &film.FourCC,
        &film.VideoCodec, &film.VideoBitrate, &film.AudioCodec, &film.AudioBitrate, &film.Bpp}) {
    const std::string_view v = readBack(*text, scratch);
    // The length first, so that ("ab", "c") and ("a", "bc") differ.
    for (int shift = 0; shift < 64; shift += 8)
      mix(h, static_cast<unsigned char>(static_cast<std::uint64_t>(v.size()) >> shift));
    for (const char c : v)
      mix(h, static_cast<unsigned char>(c));
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key(kKeyLength, '0');
  for (std::size_t i = 0; i < kKeyLength; ++i)
    key[kKeyLength - 1 - i] = kHex[(h >> (4 * i)) & 0xF];
  return key;
}

std::string frameFileName(std::string_view key, int number) {
  return std::string(key) + "-" + std::to_string(number) + ".jpg";
}

void saveFilmFrames(const std::string& catalogPath, const FileTexts& film,
                    const std::vector<std::string>& jpegs, const CatalogLock* held) {
  std::optional<CatalogLock> own;
  if (!held || held->path() != catalogPath)
    own.emplace(catalogPath, CatalogLock::IfMissing::LeaveMissing);
  const std::string folder = framesFolderOf(catalogPath);
  makeFolder(folder);
  const std::string key = filmFramesKey(film);
  for (std::size_t i = 0; i < jpegs.size() && i < kMostFrames; ++i)
    writeFileAtomically(folder + "/" + frameFileName(key, static_cast<int>(i) + 1), jpegs[i]);
}

std::vector<std::string> filmFramePaths(const std::string& catalogPath, const FileTexts& film) {
  const std::string folder = framesFolderOf(catalogPath);
  const std::string key = filmFramesKey(film);
  std::vector<std::string> paths;
  for (int n = 1; n <= kMostFrames; ++n) {
    std::string path = folder + "/" + frameFileName(key, n);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      break;
    paths.push_back(std::move(path));
  }
  return paths;
}

FramesFolder::FramesFolder(const std::string& catalogPath) : folder_(framesFolderOf(catalogPath)) {
  std::unordered_map<std::string, std::bitset<kMostFrames + 1>> numbers;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const FrameFile f = frameFileOf(name);
    if (!f.key.empty())
      numbers[std::string(f.key)].set(static_cast<std::size_t>(f.number));
  }
  for (const auto& [key, present] : numbers) {
    int n = 0;
    while (n < kMostFrames && present.test(static_cast<std::size_t>(n) + 1))
      ++n;
    if (n > 0)
      counts_.emplace(key, n);
  }
}

std::vector<std::string> FramesFolder::read(const FileTexts& film) const {
  std::vector<std::string> frames;
  if (counts_.empty())
    return frames;
  const std::string key = filmFramesKey(film);
  const auto found = counts_.find(key);
  if (found == counts_.end())
    return frames;
  for (int n = 1; n <= found->second; ++n) {
    std::optional<std::string> bytes =
        readSmallFile(folder_ + "/" + frameFileName(key, n), kLargestFrameBytes);
    if (!bytes)
      break;
    frames.push_back(std::move(*bytes));
  }
  return frames;
}

FrameKeys frameKeysOf(const CatalogTree& tree) {
  FrameKeys keys;
  for (const Node* n = tree.first(); n; n = n->next())
    if (const AviInfoData* r = n->record())
      keys.insert(filmFramesKey(fileTextsOf(*r)));
  return keys;
}

std::vector<std::string> orphanFrames(const std::string& catalogPath, const CatalogTree& tree) {
  return orphanFrames(catalogPath, frameKeysOf(tree));
}

std::vector<std::string> orphanFrames(const std::string& catalogPath, const FrameKeys& keep) {
  std::vector<std::string> orphans;
  std::error_code ec;
  const std::filesystem::path folder = framesFolderOf(catalogPath);
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string_view key = keyOfFrameFile(name);
    if (key.empty() || keep.contains(key) || !it->is_regular_file(ec))
      continue;
    orphans.push_back(it->path().string());
  }
  std::sort(orphans.begin(), orphans.end());
  return orphans;
}

namespace {

void removeFrames(const std::vector<std::string>& orphans) {
  std::string failure;
  for (const std::string& path : orphans) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT && failure.empty())
      failure = fileErrorMessage("Не удалось удалить кадр", path, errno);
  }
  if (!failure.empty())
    throw StoreError(failure);
}

}  // namespace

std::vector<std::string> pruneFrames(const std::string& catalogPath, const CatalogTree& tree,
                                     bool dryRun) {
  std::vector<std::string> orphans = orphanFrames(catalogPath, tree);
  if (!dryRun)
    removeFrames(orphans);
  return orphans;
}

std::vector<std::string> pruneListedFrames(const std::string& catalogPath, const FrameKeys& keep,
                                           const std::vector<std::string>& listed) {
  const std::vector<std::string> now = orphanFrames(catalogPath, keep);
  std::vector<std::string> sortedListed = listed;
  std::sort(sortedListed.begin(), sortedListed.end());
  std::vector<std::string> orphans;
  std::set_intersection(now.begin(), now.end(), sortedListed.begin(), sortedListed.end(),
                        std::back_inserter(orphans));
  removeFrames(orphans);
  return orphans;
}

}  // namespace kestrova

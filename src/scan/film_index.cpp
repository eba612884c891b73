/*
 * Answers two lookups over a catalog, by a film's compared fields and by its case-folded title,
 * from two arrays of hash and node. The constructor fills both in one walk of the tree and sorts
 * them; each lookup then binary-searches for the first entry with the wanted hash and compares the
 * real texts, since different texts can share a hash.
 */
#include "scan/film_index.h"

#include <algorithm>
#include <functional>

#include "catalog/upper_case_rus.h"

namespace kestrova {
namespace {

// The sort must be stable: entries are added in tree order, and keeping it among equal hashes
// makes a lookup return the first match in the tree.
void sortByHash(std::vector<std::pair<std::uint64_t, Node*>>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

FilmKey FilmKey::of(const AviInfoData& r) {
  return {{r.Title, r.Quality, r.FileSize, r.Duration, r.FrameSize, r.FourCC, r.VideoCodec,
           r.VideoBitrate, r.AudioCodec, r.AudioBitrate, r.Bpp}};
}

// Title and quality are taken whole; the nine file texts are cut at kFileTextLimit, so a longer
// text still matches a record that holds its cut form. The views point into the arguments, which
// must outlive the key.
FilmKey FilmKey::filed(const FileTexts& t, std::string_view quality) {
  const auto cut = [](const std::string& text) {
    return std::string_view(text).substr(0, kFileTextLimit);
  };
  return {{t.Title, quality, cut(t.FileSize), cut(t.Duration), cut(t.FrameSize), cut(t.FourCC),
           cut(t.VideoCodec), cut(t.VideoBitrate), cut(t.AudioCodec), cut(t.AudioBitrate),
           cut(t.Bpp)}};
}

// Each step mixes in the hash so far, so the order of the fields counts.
std::uint64_t FilmKey::hash() const {
  std::uint64_t h = 0;
  for (std::string_view field : fields)
    h ^= std::hash<std::string_view>{}(field) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

// Folds each byte before hashing, so texts that foldedEquals accepts have equal hashes; both must
// use the same fold.
std::uint64_t foldedTextHash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text) {
    h ^= static_cast<unsigned char>(upperCaseRusByte(c));
    h *= 1099511628211ull;
  }
  return h;
}

bool foldedEquals(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return upperCaseRusByte(x) == upperCaseRusByte(y); });
}

FilmIndex::FilmIndex(const Catalog& catalog) {
  byContent_.reserve(catalog.tree().count());
  byFoldedTitle_.reserve(catalog.tree().count());
  for (Node* n = catalog.tree().first(); n; n = n->next()) {
    // Only nodes with a record enter byContent_, which lets sameFilm dereference record()
    // unchecked.
    if (const AviInfoData* r = n->record())
      byContent_.emplace_back(FilmKey::of(*r).hash(), n);
    if (n->level() == 1)
      byFoldedTitle_.emplace_back(foldedTextHash(n->text()), n);
  }
  sortByHash(byContent_);
  sortByHash(byFoldedTitle_);
}

// Returns the end, or an entry with a larger hash, when the hash is absent, so callers check both.
FilmIndex::Entries::const_iterator FilmIndex::firstWithHash(const Entries& entries,
                                                            std::uint64_t hash) {
  return std::lower_bound(entries.begin(), entries.end(), hash,
                          [](const auto& entry, std::uint64_t h) { return entry.first < h; });
}

Node* FilmIndex::sameFilm(const FilmKey& key) const {
  const std::uint64_t hash = key.hash();
  for (auto it = firstWithHash(byContent_, hash); it != byContent_.end() && it->first == hash;
       ++it) {
    if (FilmKey::of(*it->second->record()) == key)
      return it->second;
  }
  return nullptr;
}

Node* FilmIndex::firstFilmTitled(std::string_view title) const {
  const std::uint64_t hash = foldedTextHash(title);
  for (auto it = firstWithHash(byFoldedTitle_, hash);
       it != byFoldedTitle_.end() && it->first == hash; ++it) {
    if (foldedEquals(it->second->text(), title))
      return it->second;
  }
  return nullptr;
}

}  // namespace kestrova

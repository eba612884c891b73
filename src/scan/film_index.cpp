#include "scan/film_index.h"

#include <algorithm>
#include <functional>

#include "catalog/upper_case_rus.h"

namespace kestrova {
namespace {

bool foldedEqual(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return upperCaseRusByte(x) == upperCaseRusByte(y);
  });
}

void sortByHash(std::vector<std::pair<std::uint64_t, Node*>>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

}  // namespace

std::uint64_t compareDataHash(const AviInfoData& f) {
  std::uint64_t h = 0;
  for (const std::string* s : {&f.Title, &f.Quality, &f.FileSize, &f.Duration, &f.FrameSize,
                               &f.FourCC, &f.VideoCodec, &f.VideoBitrate, &f.AudioCodec,
                               &f.AudioBitrate, &f.Bpp}) {
    h ^= std::hash<std::string>{}(*s) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  }
  return h;
}

std::uint64_t foldedTextHash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text) {
    h ^= static_cast<unsigned char>(upperCaseRusByte(c));
    h *= 1099511628211ull;
  }
  return h;
}

FilmIndex::FilmIndex(const Catalog& catalog) {
  byContent_.reserve(catalog.tree().count());
  byFoldedTitle_.reserve(catalog.tree().count());
  for (Node* n = catalog.tree().first(); n; n = n->next()) {
    if (const AviInfoData* r = n->record()) byContent_.emplace_back(compareDataHash(*r), n);
    if (n->level() == 1) byFoldedTitle_.emplace_back(foldedTextHash(n->text()), n);
  }
  sortByHash(byContent_);
  sortByHash(byFoldedTitle_);
}

FilmIndex::Entries::const_iterator FilmIndex::firstWithHash(const Entries& entries,
                                                            std::uint64_t hash) {
  return std::lower_bound(entries.begin(), entries.end(), hash,
                          [](const auto& entry, std::uint64_t h) { return entry.first < h; });
}

Node* FilmIndex::sameFilm(const AviInfoData& f) const {
  const std::uint64_t hash = compareDataHash(f);
  for (auto it = firstWithHash(byContent_, hash); it != byContent_.end() && it->first == hash;
       ++it) {
    if (CompareData(*it->second->record(), f)) return it->second;
  }
  return nullptr;
}

Node* FilmIndex::firstFilmTitled(std::string_view title) const {
  const std::uint64_t hash = foldedTextHash(title);
  for (auto it = firstWithHash(byFoldedTitle_, hash);
       it != byFoldedTitle_.end() && it->first == hash; ++it) {
    if (foldedEqual(it->second->text(), title)) return it->second;
  }
  return nullptr;
}

}  // namespace kestrova

#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/catalog.h"

namespace kestrova {

// The eleven texts that CompareData compares, as views into a record, or into the texts a
// film would be filed with: FillAviData's cut of the nine file texts applied, nothing
// copied.
struct FilmKey {
  std::array<std::string_view, 11> fields;

  static FilmKey of(const AviInfoData& record);
  static FilmKey filed(const FileTexts& texts, std::string_view quality);
  bool operator==(const FilmKey&) const = default;
  std::uint64_t hash() const;
};

// The catalog's films by the fields CompareData looks at, and by folded title, built once
// so that a disc of thousands of files is checked against a large catalog without walking
// the tree for every file. It answers what SearchDataItem and SearchNodeItem(title, film)
// answer: the first match in pre-order. Valid while the catalog's tree does not change.
class FilmIndex {
 public:
  explicit FilmIndex(const Catalog& catalog);

  // The first film node whose record CompareData-equals `f`, or nullptr.
  Node* sameFilm(const AviInfoData& f) const { return sameFilm(FilmKey::of(f)); }
  Node* sameFilm(const FilmKey& key) const;
  // The first film node whose folded text equals the folded title, or nullptr.
  Node* firstFilmTitled(std::string_view title) const;

 private:
  // Hash and node, ordered by hash and, among equal hashes, by pre-order: a few flat
  // arrays build and search faster than a hash map of a hundred thousand small vectors.
  using Entries = std::vector<std::pair<std::uint64_t, Node*>>;
  static Entries::const_iterator firstWithHash(const Entries& entries, std::uint64_t hash);

  Entries byContent_;
  Entries byFoldedTitle_;
};

// A hash of the text as UpperCaseRus folds it, and equality after that fold.
std::uint64_t foldedTextHash(std::string_view text);
bool foldedEquals(std::string_view a, std::string_view b);

}  // namespace kestrova

#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/catalog.h"

namespace kestrova {

// The catalog's films by the fields CompareData looks at, and by folded title, built once
// so that a disc of thousands of files is checked against a large catalog without walking
// the tree for every file. It answers what SearchDataItem and SearchNodeItem(title, film)
// answer: the first match in pre-order. Valid while the catalog's tree does not change.
class FilmIndex {
 public:
  explicit FilmIndex(const Catalog& catalog);

  // The first film node whose record CompareData-equals `f`, or nullptr.
  Node* sameFilm(const AviInfoData& f) const;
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

// A hash of the eleven fields CompareData compares.
std::uint64_t compareDataHash(const AviInfoData& f);
// A hash of the text as UpperCaseRus folds it.
std::uint64_t foldedTextHash(std::string_view text);

}  // namespace kestrova

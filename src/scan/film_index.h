#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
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
  std::unordered_map<std::size_t, std::vector<Node*>> byContent_;
  std::unordered_map<std::string, Node*> byFoldedTitle_;
};

// A hash of the eleven fields CompareData compares.
std::size_t compareDataHash(const AviInfoData& f);

}  // namespace kestrova

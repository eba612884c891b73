#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_tree.h"

namespace kestrova {

// Folds a Windows-1251 text for the filter: capitals as UpperCaseRus makes them, and ё/Ё
// as Е, since users type the one for the other.
std::string filterFold(std::string_view text);

// The filter as you type: the words of what was typed, each to be found (letter case and
// е/ё aside) in one of the film's texts that a collector looks for it by — title, original
// title, disc, year, genre, director, cast, country, codecs, quality. The texts are those of
// kFilmFields that exist under those names, so a field added there is searched without a change
// here.
class FilmFilter {
 public:
  FilmFilter() = default;
  // `typed` in Windows-1251; words are split at blanks.
  explicit FilmFilter(std::string_view typed);

  bool empty() const { return words_.empty(); }
  // Whether the film (a film node's record) holds every word. An empty filter takes all.
  bool matches(const AviInfoData& film) const;
  // A film node by its record, a disc when any of its films matches.
  bool matches(const Node& node) const;

 private:
  std::vector<std::string> words_;  // folded
};

}  // namespace kestrova

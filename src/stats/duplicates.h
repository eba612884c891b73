#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/avi_info_data.h"
#include "catalog/catalog_tree.h"

namespace kestrova {

// Films that are one film filed on more than one disc. Two films are copies of one film
// when CompareData says so, or when their titles have one duplicateTitleKey and their
// durations differ by at most kSameFilmSeconds (two films whose durations cannot be read
// match on the title alone; one that can be read and one that cannot do not match), unless
// both have a year and the years differ: a remake is another film. Copies of copies are one
// group.

inline constexpr std::int64_t kSameFilmSeconds = 120;

// The title as the duplicate search compares it: folded as every lookup by name
// (UpperCaseRus), ё and Ё as Е, apostrophes dropped, other punctuation as blanks, runs of
// blanks as one and none at the ends. "Ёлки-2" and "ЕЛКИ  2" give one key.
std::string duplicateTitleKey(std::string_view title);

// Better copies compare greater: a larger frame (width × height), then more video bits per
// pixel, then a higher bitrate (video and audio together). A figure that cannot be read
// counts below every one that can.
struct QualityScore {
  std::int64_t pixels = -1;
  double bitsPerPixel = -1;
  double kbps = -1;
  auto operator<=>(const QualityScore&) const = default;
};
QualityScore qualityScoreOf(const AviInfoData& film);

struct DuplicateGroup {
  std::vector<const Node*> films;  // the best copy first; equal scores in tree order
  int discs = 0;                   // how many discs hold a copy (at least two)
};

// Every group, in the tree order of each group's first-filed copy.
std::vector<DuplicateGroup> findDuplicates(const CatalogTree& tree);

}  // namespace kestrova

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_tree.h"

namespace kestrova {

inline constexpr std::string_view kBrowsePageExtension = ".html";

// The catalog as one page to browse in any web browser: a single UTF-8 file that loads
// nothing else (its own policy forbids it), the catalog's counts at the top, every film in
// one table (disc, title, quality, size, duration, frame size, codecs, bitrates) that sorts
// by any column on a click, filters as the user types (letters without regard to case,
// ё as е, every word of the filter must appear) and groups by disc on demand. Every
// catalog text is escaped, so no title can add markup or script to the page.
std::string browsePage(const CatalogTree& tree);

// The frames of a film as the bytes of JPEG files, first to last; none for a film without.
using FilmFramesOf = std::function<std::vector<std::string>(const AviInfoData&)>;

// The page with each film's frames in it: the first beside the film's row, all of them on a
// click or a key press on it. They are carried as image/jpeg data: URIs, so the page stays
// one file that loads nothing; bytes that do not begin like a JPEG picture are left out.
std::string browsePage(const CatalogTree& tree, const FilmFramesOf& framesOf);

// The page with the frames kept in the frames folder of the catalog at `catalogPath`
// (none for an empty path: a catalog not saved yet).
std::string browsePageWithFrames(const CatalogTree& tree, const std::string& catalogPath);

}  // namespace kestrova

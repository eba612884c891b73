#pragma once

#include <string>
#include <string_view>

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

}  // namespace kestrova

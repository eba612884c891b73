#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_tree.h"

namespace kestrova {

inline constexpr std::string_view kBrowsePageExtension = ".html";

// The catalog as one page to browse in any web browser: a single UTF-8 file that loads
// nothing else (its own policy forbids it), the catalog's counts at the top, every film in
// one table (disc, title, quality, size, duration, frame size, codecs, bitrates, and of the
// film's description those short texts that some film has: year, genre, director, cast,
// country, rating) that sorts by any column on a click, filters as the user types (letters
// without regard to case, ё as е, every word of the filter must appear, the description's
// texts searched too) and groups by disc on demand. A film's whole description, the long
// texts included, is on its card, which its picture or a button beside it opens. Every
// catalog text is escaped, so no title can add markup or script to the page.
std::string browsePage(const CatalogTree& tree);

// The frames of a film as the bytes of JPEG files, first to last; none for a film without.
using FilmFramesOf = std::function<std::vector<std::string>(const AviInfoData&)>;

// The bytes of a film's poster, a JPEG file; none for a film without.
using FilmPosterOf = std::function<std::optional<std::string>(const AviInfoData&)>;

// The page with each film's pictures in it: its poster, or else its first frame, beside the
// film's row, and the poster and all the frames on its card, opened by a click or a key
// press on the picture. They are carried as image/jpeg data: URIs, so the page stays one
// file that loads nothing; bytes that do not begin like a JPEG picture are left out.
std::string browsePage(const CatalogTree& tree, const FilmFramesOf& framesOf,
                       const FilmPosterOf& posterOf = {});

// The page with the frames and posters kept in the frames folder of the catalog at `catalogPath`
// (none for an empty path: a catalog not saved yet).
std::string browsePageWithFrames(const CatalogTree& tree, const std::string& catalogPath);

}  // namespace kestrova

/*
 * Decides from names alone, without opening a file, whether something is a film to look at. One
 * list of extensions serves both the callers that show it and the check itself.
 */
#include "probe/film_formats.h"

#include <algorithm>

namespace kestrova {
namespace {

constexpr std::string_view kExtensions[] = {
    "avi", "divx", "mkv",  "webm", "mp4", "m4v", "mov", "3gp", "mpg", "mpeg", "m2v",  "vob",
    "dat", "ts",   "m2ts", "mts",  "wmv", "asf", "ogm", "ogv", "flv", "rm",   "rmvb",
};

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

}  // namespace

std::span<const std::string_view> filmExtensions() {
  return kExtensions;
}

bool isFilmFileName(std::string_view name, std::string_view folderName) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return false;
  // Only what follows the last dot counts: "a.b.MKV" gives "MKV" and matches, "film." gives an
  // empty extension and does not.
  const std::string_view extension = name.substr(dot + 1);
  // Must come before the table search, where "dat" is listed too and would match in any folder.
  if (equalsIgnoringCase(extension, "dat"))
    return equalsIgnoringCase(folderName, "MPEGAV");
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](std::string_view e) { return equalsIgnoringCase(extension, e); });
}

}  // namespace kestrova

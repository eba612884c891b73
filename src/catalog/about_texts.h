#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// How the texts that describe a film are read where a number or a list is wanted: the
// statistics, the duplicate search and the checks of what the user gives. The texts
// themselves stay as they were given; these only read them.

// The year a Year text starts with (four digits, blanks before them aside), or none.
std::optional<int> yearOf(std::string_view yearText);

// A rating as the catalog keeps it: a number from 0 to 10 rounded to one decimal, "." as its
// point and no trailing ".0" ("7.8", "10"); none outside 0–10 (or not a number).
std::optional<std::string> ratingText(double rating);

// A rating typed or read as text, as the catalog keeps it (ratingText). A comma is read as
// the point; anything else than digits and one point (a word, a sign, an exponent) is none.
std::optional<std::string> normalRating(std::string_view text);

// The genres of a Genre text, which joins them with ", " (a ";" or "/" between them is read
// the same): each trimmed, none empty, in the order given.
std::vector<std::string_view> genresOf(std::string_view genreText);

}  // namespace kestrova

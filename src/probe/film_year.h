#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The first year a film can have: the oldest films that survive were shot in 1888.
inline constexpr int kEarliestFilmYear = 1888;

// The latest year a film may give: next year, for releases dated ahead.
int latestFilmYear();

// The year at the start of a date as tags and NFO files write it: "1979", "1979-05-25",
// "1979-05-25T10:00:00Z"; empty when the text does not start with a year from
// kEarliestFilmYear to `latestYear`.
std::string yearOfDate(std::string_view date, int latestYear);

// The year a film's name (UTF-8, without its extension) gives: "Сталкер (1979)",
// "Сталкер [1979]", "Solaris.1972.DVDRip.XviD" all give 1979 or 1972. A year is four
// digits from kEarliestFilmYear to `latestYear` between brackets, or a token between dots,
// blanks or underscores. The name's first token is taken for the title's ("1917.DVDRip",
// "2012.2009") unless it is bracketed, and of the rest the last year wins, as release names
// put the year after the title. Resolutions ("1080p", "1920x1080") are no tokens of four
// digits; "2160" alone is past any year. Empty when no year is found.
std::string yearInName(std::string_view name, int latestYear);

}  // namespace kestrova

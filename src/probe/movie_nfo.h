#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/avi_info_data.h"

namespace kestrova {

// What a movie NFO says of a film: the XML that media centres write beside a film, a
// <movie> element with <title>, <originaltitle>, <year>, <genre>, <director>, <actor><name>,
// <country>, <rating> or <ratings>, <plot>. Texts are Windows-1251, on one line each.
struct MovieNfo {
  std::string title;  // empty when the NFO names none
  AboutTexts about;   // Notes stay empty: they are the user's
};

// The longest NFO read; a longer file is not a movie NFO worth trusting.
inline constexpr std::size_t kLongestMovieNfo = std::size_t{1} << 20;

// The film of an NFO's bytes (UTF-8 or UTF-16 with its byte order mark); nothing when they
// are not well-formed XML with a <movie> root, as a release group's text NFO is not.
// Repeated elements join with ", " (genres, directors, actors, countries); whitespace and
// line breaks fold to single blanks; characters Windows-1251 lacks become "?". The rating is
// the default one of <ratings> (or its first), else <rating>, scaled to 0–10 by its "max"
// and given with one decimal ("7.8"); one that is no number in range is dropped. The year is
// <year>, else the year of <premiered> or <aired>.
std::optional<MovieNfo> parseMovieNfo(std::string_view bytes, int latestYear);

// The NFO at `path` (UTF-8) when it is a regular file of at most kLongestMovieNfo bytes that
// parseMovieNfo takes.
std::optional<MovieNfo> readMovieNfo(const std::string& path, int latestYear);

// The NFO files that may describe a film, in the order they are tried: for a film file
// "DIR/NAME.EXT", "DIR/NAME.nfo" then "DIR/movie.nfo"; for a disc folder "DIR/VIDEO_TS",
// "DIR/VIDEO_TS/VIDEO_TS.nfo" then "DIR/movie.nfo".
std::vector<std::string> movieNfoCandidates(const std::string& filmPath, bool discFolder);

// The first candidate that readMovieNfo takes; nothing when none does.
std::optional<MovieNfo> movieNfoOf(const std::string& filmPath, bool discFolder, int latestYear);

}  // namespace kestrova

/*
 * Reads a film's description from an XML file near it and turns it into a title and the texts
 * about the film. movieNfoOf walks the candidate paths in order, readMovieNfo loads one within a
 * size limit, and parseMovieNfo picks the elements out. A missing element leaves its text empty
 * and is no failure; only an unreadable file, broken XML or a root other than "movie" gives
 * nothing.
 */
#include "probe/movie_nfo.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstring>

#include "catalog/about_texts.h"
#include "probe/film_year.h"
#include "probe/probe_title.h"
#include "probe/read_only_file.h"

namespace kestrova {
namespace {

// An element's text, folded, in Windows-1251.
std::string textOf(const pugi::xml_node& node) {
  // A missing child is a null node in pugixml, and its text reads as "", so callers need not check
  // that the element exists.
  return oneLineText(node.text().get());
}

// The texts of every `name` child of `parent` (or of their `inner` child), joined with ", ".
std::string joined(const pugi::xml_node& parent, const char* name, const char* inner = nullptr) {
  std::string out;
  // Empty texts are skipped before the separator is added: "Drama", "" and "Comedy" give "Drama,
  // Comedy". Repeated values stay.
  for (const pugi::xml_node& child : parent.children(name)) {
    const std::string text = textOf(inner ? child.child(inner) : child);
    if (text.empty())
      continue;
    if (!out.empty())
      out += ", ";
    out += text;
  }
  return out;
}

// "7.8", "7,8" or "78" of "100" as a rating from 0 to 10 with one decimal; empty when it
// is no such number.
std::string ratingOf(std::string_view value, std::string_view max) {
  auto number = [](std::string_view text) -> std::optional<double> {
    std::string s = oneLineText(text);
    if (const auto comma = s.find(','); comma != std::string::npos)
      s[comma] = '.';
    double v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the whole text: "7.8/10" stops at the slash and is refused. from_chars
    // also accepts "inf" and "nan", which isfinite turns away.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
      return std::nullopt;
    return v;
  };
  auto rating = number(value);
  if (!rating)
    return {};
  // Without a maximum the value already counts as out of 10. With one it is scaled, 78 of 100
  // becoming 78 * 10 / 100 = 7.8; a zero or negative maximum is refused before the division.
  if (!max.empty()) {
    const auto scale = number(max);
    if (!scale || *scale <= 0)
      return {};
    *rating = *rating * 10 / *scale;
  }
  return ratingText(*rating).value_or("");
}

// The rating marked as default decides alone, even when its value yields an empty text. Without
// one the first usable rating is taken, and a plain "rating" child of the film comes last.
std::string ratingOf(const pugi::xml_node& movie) {
  const pugi::xml_node ratings = movie.child("ratings");
  auto valueOf = [](const pugi::xml_node& r) {
    return ratingOf(r.child("value").text().get(), r.attribute("max").value());
  };
  for (const pugi::xml_node& r : ratings.children("rating")) {
    if (r.attribute("default").as_bool())
      return valueOf(r);
  }
  for (const pugi::xml_node& r : ratings.children("rating")) {
    if (std::string text = valueOf(r); !text.empty())
      return text;
  }
  return ratingOf(movie.child("rating").text().get(), "");
}

// The order is the preference: a later element is read only when the earlier ones give no year
// that yearOfDate accepts.
std::string yearOf(const pugi::xml_node& movie, int latestYear) {
  for (const char* name : {"year", "premiered", "aired"}) {
    if (std::string year = yearOfDate(oneLineText(movie.child(name).text().get()), latestYear);
        !year.empty())
      return year;
  }
  return {};
}

// The slash is kept, so a file name can be appended directly: "/films/a.mkv" gives "/films/", and
// a bare "a.mkv" gives "".
std::string folderOfPath(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::optional<MovieNfo> parseMovieNfo(std::string_view bytes, int latestYear) {
  // pugixml reads no DTD: no entity is ever declared, and no external one fetched, so an NFO
  // cannot make the probe open a file or the network, nor expand entities without end.
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  const pugi::xml_node movie = doc.document_element();
  // pugixml keeps the part of the tree it built before an error, so the parse result is checked
  // too and a half-read film is not returned.
  if (!parsed || std::strcmp(movie.name(), "movie") != 0)
    return std::nullopt;
  MovieNfo nfo;
  nfo.title = textOf(movie.child("title"));
  AboutTexts& a = nfo.about;
  a.Year = yearOf(movie, latestYear);
  a.OriginalTitle = textOf(movie.child("originaltitle"));
  a.Genre = joined(movie, "genre");
  a.Director = joined(movie, "director");
  a.Cast = joined(movie, "actor", "name");
  a.Country = joined(movie, "country");
  a.Rating = ratingOf(movie);
  a.Plot = textOf(movie.child("plot"));
  return nfo;
}

std::optional<MovieNfo> readMovieNfo(const std::string& path, int latestYear) {
  const ReadOnlyFile file(path);
  // The sign is tested first because a negative length cast to unsigned would look huge; the limit
  // is applied before any memory is taken.
  if (!file.isOpen() || file.length() <= 0 ||
      static_cast<std::uint64_t>(file.length()) > kLongestMovieNfo)
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(file.length()), '\0');
  // The file may have shrunk since its length was asked; only the bytes really read go to the
  // parser.
  bytes.resize(file.readAt(0, {reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()}));
  return parseMovieNfo(bytes, latestYear);
}

std::vector<std::string> movieNfoCandidates(const std::string& filmPath, bool discFolder) {
  std::string path = filmPath;
  // With a trailing slash the name after the last slash would be empty. A lone "/" is left as it
  // is.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  const std::string folder = folderOfPath(path);
  const std::string name = path.substr(folder.size());
  // For a disc in "/films/Disc" these are "/films/Disc/Disc.nfo" and "/films/movie.nfo".
  if (discFolder)
    return {path + "/" + name + ".nfo", folder + "movie.nfo"};
  const auto dot = name.rfind('.');
  // Only the last extension goes: "/films/a.b.mkv" gives "/films/a.b.nfo". Without a dot, substr
  // gets npos and keeps the whole name.
  return {folder + name.substr(0, dot) + ".nfo", folder + "movie.nfo"};
}

// The first candidate that parses wins whole, with nothing merged from the other; a damaged first
// file does not keep the second from being tried.
std::optional<MovieNfo> movieNfoOf(const std::string& filmPath, bool discFolder, int latestYear) {
  for (const std::string& candidate : movieNfoCandidates(filmPath, discFolder)) {
    if (auto nfo = readMovieNfo(candidate, latestYear))
      return nfo;
  }
  return std::nullopt;
}

}  // namespace kestrova

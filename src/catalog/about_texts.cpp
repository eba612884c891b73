/*
 * Reads years, ratings and genre lists out of free text without changing it. Blanks and tabs
 * around a value are ignored, and text that does not fit the expected form gives no value instead
 * of a guess. Typed ratings are parsed here and then go through the same rounding and range check
 * as numeric ones.
 */
#include "catalog/about_texts.h"

#include <cmath>

namespace kestrova {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<int> yearOf(std::string_view yearText) {
  const std::string_view t = trimmed(yearText);
  if (t.size() < 4)
    return std::nullopt;
  int year = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!isDigit(t[i]))
      return std::nullopt;
    year = year * 10 + (t[i] - '0');
  }
  // "19790" is no year; "1979-05-25" and "1979 г." are.
  if (t.size() > 4 && isDigit(t[4]))
    return std::nullopt;
  return year;
}

std::optional<std::string> normalRating(std::string_view text) {
  const std::string_view t = trimmed(text);
  // Whole digits, then at most one point and its digits; read by hand so that no locale
  // and no exponent or sign can slip in.
  std::size_t i = 0;
  long whole = 0;
  // At most three whole digits and six decimals are taken; a longer run leaves characters over,
  // and the check at the end turns the text down.
  while (i < t.size() && isDigit(t[i]) && i < 3)
    whole = whole * 10 + (t[i++] - '0');
  if (i == 0)
    return std::nullopt;
  double fraction = 0;
  if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
    ++i;
    double scale = 0.1;
    const std::size_t first = i;
    while (i < t.size() && isDigit(t[i]) && i - first < 6) {
      fraction += (t[i++] - '0') * scale;
      scale /= 10;
    }
    // A point needs a digit after it: "7." is none, "7,8" becomes "7.8".
    if (i == first)
      return std::nullopt;
  }
  if (i != t.size())
    return std::nullopt;
  return ratingText(static_cast<double>(whole) + fraction);
}

std::optional<std::string> ratingText(double rating) {
  if (!std::isfinite(rating) || rating < 0)
    return std::nullopt;
  // Rounded before the range check, so 10.04 gives 100 tenths and "10", while 10.1 gives 101 and
  // none.
  const long tenths = std::lround(rating * 10);
  if (tenths > 100)
    return std::nullopt;
  std::string out = std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
  }
  return out;
}

// The results are views into `genreText`, which must outlive them.
std::vector<std::string_view> genresOf(std::string_view genreText) {
  std::vector<std::string_view> genres;
  std::size_t at = 0;
  while (at <= genreText.size()) {
    std::size_t end = genreText.find_first_of(",;/", at);
    if (end == std::string_view::npos)
      end = genreText.size();
    const std::string_view genre = trimmed(genreText.substr(at, end - at));
    if (!genre.empty())
      genres.push_back(genre);
    // After the last genre this goes past the end and stops the loop. "Drama;; Noir" gives "Drama"
    // and "Noir", the blank piece between them being dropped.
    at = end + 1;
  }
  return genres;
}

}  // namespace kestrova

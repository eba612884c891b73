/*
 * Checks the parsers that turn loose text about a film into a year, a rating or a list of genres,
 * and which texts give no value.
 */
#include "catalog/about_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

// A fifth digit rules the text out, while any other tail shown here is ignored: "1979-05-25" gives
// 1979, "19790" nothing.
TEST(AboutTexts, YearIsTheFourDigitsATextStartsWith) {
  const struct {
    const char* text;
    std::optional<int> year;
  } cases[] = {
      {"1979", 1979},    {" 1979 ", 1979},    {"1979-05-25", 1979},
      {"1979 г.", 1979}, {"1979–1981", 1979}, {"79", {}},
      {"19790", {}},     {"г. 1979", {}},     {"", {}},
      {"abcd", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(yearOf(c.text), c.year) << c.text;
}

// The limit of ten holds after rounding: "10.04" becomes "10", but "10.1" is refused.
TEST(AboutTexts, RatingIsANumberToTenWithOneDecimal) {
  const struct {
    const char* text;
    std::optional<std::string> rating;
  } cases[] = {
      {"7.8", "7.8"},   {"7,8", "7.8"}, {" 8 ", "8"},  {"8.0", "8"},   {"7.86", "7.9"},
      {"7.812", "7.8"}, {"0", "0"},     {"10", "10"},  {"10.0", "10"}, {"10.04", "10"},
      {"10.1", {}},     {"11", {}},     {"-1", {}},    {"+7", {}},     {"7.", {}},
      {".5", {}},       {"1e1", {}},    {"seven", {}}, {"", {}},       {"7.8/10", {}},
      {"1000", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalRating(c.text), c.rating) << c.text;
}

// Comma, semicolon and slash all separate; empty pieces are dropped.
TEST(AboutTexts, GenresAreSplitAndTrimmed) {
  using List = std::vector<std::string_view>;
  EXPECT_EQ(genresOf("Drama, Sci-Fi"), (List{"Drama", "Sci-Fi"}));
  EXPECT_EQ(genresOf(" Drama ;Sci-Fi/ War "), (List{"Drama", "Sci-Fi", "War"}));
  EXPECT_EQ(genresOf("Drama,, ,"), (List{"Drama"}));
  EXPECT_EQ(genresOf(""), List{});
}

}  // namespace
}  // namespace kestrova

#include "probe/film_year.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

constexpr int kLatest = 2027;  // as if it were 2026

TEST(YearInName, TheYearsReleaseNamesCarry) {
  struct Case {
    const char* name;
    const char* year;
  } cases[] = {
      {"Сталкер (1979)", "1979"},
      {"Сталкер [1979]", "1979"},
      {"Сталкер(1979)", "1979"},
      {"Solaris.1972.DVDRip.XviD", "1972"},
      {"Solaris_1972_DVDRip", "1972"},
      {"Solaris 1972", "1972"},
      {"2001.A.Space.Odyssey.1968.720p", "1968"},  // the last year, not the title's number
      {"Blade Runner 2049 (2017)", "2017"},
      {"1917 (2019)", "2019"},
      {"(1979) Сталкер", "1979"},  // bracketed, it is a year even first
      {"Blade Runner (Director's Cut) 1982", "1982"},
      {"Film.1888", "1888"},  // the range's ends
      {"Film.2027", "2027"},
      // No year.
      {"1979", ""},                  // the whole name is the title
      {"1917.DVDRip", ""},           // the first token is the title's
      {"Film.1887", ""},             // before films
      {"Film.2028", ""},             // past next year
      {"Film.1080p.x264", ""},       // resolutions are not years
      {"Film.2160p", ""},            //
      {"Film.2160", ""},             // 2160 is past any year anyway
      {"Film.1920x1080", ""},        //
      {"Film.19790", ""},            // five digits
      {"Film-1979", ""},             // a hyphen joins
      {"Film.(19a9)", ""},           //
      {"", ""},                      //
      {"Фильм.١٩٧٩", ""},            // only ASCII digits
      {"Film 1979 (1980)", "1980"},  // the last of several
  };
  for (const auto& c : cases)
    EXPECT_EQ(yearInName(c.name, kLatest), c.year) << c.name;
}

TEST(YearOfDate, AYearAtTheStartOfADate) {
  struct Case {
    const char* date;
    const char* year;
  } cases[] = {
      {"1979", "1979"},
      {"1979-05-25", "1979"},
      {"1979-05-25T10:00:00Z", "1979"},
      {"1979 год", "1979"},
      {"19790525", ""},
      {"979", ""},
      {"May 1979", ""},
      {"1800", ""},
      {"2028-01-01", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(yearOfDate(c.date, kLatest), c.year) << c.date;
}

}  // namespace
}  // namespace kestrova

#include "stats/duplicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "film_builder.h"

namespace kestrova {
namespace {

using test::FilmSpec;
using test::w;

TEST(Duplicates, TitleKeys) {
  const struct {
    const char* title;
    const char* key;
  } cases[] = {
      {"Матрица", "МАТРИЦА"},
      {"матрица.", "МАТРИЦА"},
      {"Ёлки-2", "ЕЛКИ 2"},
      {"елки  2", "ЕЛКИ 2"},
      {"  The Matrix:  Reloaded ", "THE MATRIX RELOADED"},
      {"Don't Look Up", "DONT LOOK UP"},
      {"«Операция „Ы“» — фильм…", "ОПЕРАЦИЯ Ы ФИЛЬМ"},
      {"!!!", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(duplicateTitleKey(w(c.title)), w(c.key)) << c.title;
}

TEST(Duplicates, QualityScoreOrder) {
  const auto score = [](const char* frame, const char* bpp, const char* video, const char* audio) {
    return qualityScoreOf(
        test::recordOf({"", "", "", "", "", "", frame, "", video, "", audio, bpp}));
  };
  // Frame size first, however good the rest is.
  EXPECT_GT(score("720x304", "0.100", "500 kbps", "64 kbps"),
            score("640x272", "0.300", "3000 kbps", "448 kbps"));
  // Same frame: bits per pixel, then bitrate with the audio counted.
  EXPECT_GT(score("720x304", "0.210", "900 kbps", ""), score("720x304", "0.190", "1500 kbps", ""));
  EXPECT_GT(score("720x304", "0.190", "1000 kbps", "192 kbps"),
            score("720x304", "0.190", "1100 kbps", "64 kbps"));
  // Figures that cannot be read rank last.
  EXPECT_GT(score("320x240", "", "", ""), score("", "0.900", "9000 kbps", "448 kbps"));
  EXPECT_EQ(score("", "", "", ""), QualityScore{});
}

// Five discs worked out by hand. Groups, in the order of their first-filed copy:
//   Матрица: 2:16:17, 2:15:30 and 2:18:10 — the last is 160 s from the second but 113 s from
//     the first, so the three are one film. Ranked МАТРИЦА (720x304, 0.210), Матрица
//     (720x304, 0.190), матрица. (640x272).
//   Ёлки 2 / Елки-2: one key, 60 s apart, equal scores: tree order.
//   "!!!" twice with every compared text equal: the same film, though the title has no key.
//   Зеркало twice without a readable duration: the title alone.
// Not groups: Alien (408 s apart), Сталкер (one duration unreadable), Солярис (one disc),
// "???" (no key, other texts differ from "!!!").
const std::vector<FilmSpec> kFiveDiscs = {
    {"Д1", "DVD", "Матрица", "", "", "2:16:17", "720x304", "", "1244 kbps", "", "128 kbps",
     "0.190"},
    {"Д1", "DVD", "Alien", "", "", "1:56:48", "640x272", "", "", "", "", ""},
    {"Д1", "DVD", "Сталкер", "", "", "2:41:00", "", "", "", "", "", ""},
    {"Д2", "DVD", "матрица.", "", "", "2:15:30", "640x272", "", "1500 kbps", "", "128 kbps",
     "0.250"},
    {"Д2", "DVD", "Alien", "", "", "1:50:00", "640x272", "", "", "", "", ""},
    {"Д2", "DVD", "Сталкер", "", "", "", "", "", "", "", "", ""},
    {"Д3", "DVD", "МАТРИЦА", "", "", "2:18:10", "720x304", "", "1100 kbps", "", "128 kbps",
     "0.210"},
    {"Д3", "DVD", "Ёлки 2", "", "", "1:30:00", "1280x720", "", "2000 kbps", "", "128 kbps",
     "0.100"},
    {"Д4", "CD", "Елки-2", "", "", "1:31:00", "1280x720", "", "2000 kbps", "", "128 kbps", "0.100"},
    {"Д4", "CD", "!!!", "", "1 МБ", "", "", "", "", "", "", ""},
    {"Д4", "CD", "Зеркало", "", "", "", "", "", "", "", "", ""},
    {"Д5", "CD", "!!!", "", "1 МБ", "", "", "", "", "", "", ""},
    {"Д5", "CD", "???", "", "2 МБ", "", "", "", "", "", "", ""},
    {"Д5", "CD", "Солярис", "", "", "2:47:00", "", "", "", "", "", ""},
    {"Д5", "CD", "Солярис", "", "", "2:47:00", "", "", "", "", "", ""},
    {"Д5", "CD", "Зеркало", "", "", "?", "", "", "", "", "", ""},
};

std::vector<std::string> describe(const DuplicateGroup& g) {
  std::vector<std::string> copies;
  for (const Node* film : g.films)
    copies.push_back(cp1251ToUtf8(film->parent()->text() + "/" + film->text()));
  return copies;
}

TEST(Duplicates, GroupsAndRanksOfASmallCatalog) {
  Catalog catalog;
  test::fileFilms(catalog, kFiveDiscs);
  const auto groups = findDuplicates(catalog.tree());
  const std::vector<std::vector<std::string>> expected = {
      {"Д3/МАТРИЦА", "Д1/Матрица", "Д2/матрица."},
      {"Д3/Ёлки 2", "Д4/Елки-2"},
      {"Д4/!!!", "Д5/!!!"},
      {"Д4/Зеркало", "Д5/Зеркало"},
  };
  ASSERT_EQ(groups.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(describe(groups[i]), expected[i]) << "group " << i;
    EXPECT_EQ(groups[i].discs, static_cast<int>(expected[i].size())) << "group " << i;
  }
}

TEST(Duplicates, TwoMinutesIsTheLimit) {
  for (const auto& [second, same] : {std::pair{"1:02:00", true}, std::pair{"1:02:01", false},
                                     std::pair{"0:58:00", true}, std::pair{"0:57:59", false}}) {
    Catalog catalog;
    test::fileFilms(catalog, std::vector<FilmSpec>{
                                 {"A", "", "Фильм", "", "", "1:00:00", "", "", "", "", "", ""},
                                 {"B", "", "Фильм", "", "", second, "", "", "", "", "", ""},
                             });
    EXPECT_EQ(findDuplicates(catalog.tree()).size(), same ? 1u : 0u) << second;
  }
}

TEST(Duplicates, CopiesOnOneDiscCountWithTheOthers) {
  // Two copies on one disc and a third elsewhere: one group of three on two discs.
  Catalog catalog;
  test::fileFilms(catalog, std::vector<FilmSpec>{
                               {"A", "", "Фильм", "", "", "1:00:00", "640x272", "", "", "", "", ""},
                               {"A", "", "Фильм", "", "", "1:00:00", "720x304", "", "", "", "", ""},
                               {"B", "", "фильм", "", "", "1:00:30", "320x240", "", "", "", "", ""},
                           });
  const auto groups = findDuplicates(catalog.tree());
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].discs, 2);
  EXPECT_EQ(describe(groups[0]), (std::vector<std::string>{"A/Фильм", "A/Фильм", "B/фильм"}));
  EXPECT_EQ(groups[0].films[0]->record()->FrameSize, "720x304");
}

// A remake shares its title and often its length; a year on both tells them apart, and a
// copy without a year goes with the nearest in duration, never joining the two.
TEST(Duplicates, YearsTellARemakeFromItsOriginal) {
  struct Copy {
    const char* disc;
    const char* duration;
    const char* year;
  };
  const Copy copies[] = {
      {"Д1", "1:40:00", "1933"}, {"Д2", "1:41:00", "2005"},    {"Д3", "1:40:30", "1933"},
      {"Д4", "1:40:50", ""},     {"Д5", "1:41:30", "2005 г."},
  };
  Catalog catalog;
  for (const Copy& c : copies) {
    AviInfoData f =
        test::recordOf({c.disc, "DVD", "Кинг-Конг", "", "", c.duration, "", "", "", "", "", ""});
    f.description.change().Year = c.year;
    catalog.CurrentData = f;
    catalog.AddToData(f);
  }
  const auto groups = findDuplicates(catalog.tree());
  ASSERT_EQ(groups.size(), 2u);
  std::vector<std::vector<std::string>> described;
  for (const auto& g : groups) {
    auto d = describe(g);
    std::sort(d.begin(), d.end());
    described.push_back(d);
  }
  EXPECT_EQ(described[0], (std::vector<std::string>{"Д1/Кинг-Конг", "Д3/Кинг-Конг"}));
  EXPECT_EQ(described[1],
            (std::vector<std::string>{"Д2/Кинг-Конг", "Д4/Кинг-Конг", "Д5/Кинг-Конг"}));
}

}  // namespace
}  // namespace kestrova

/*
 * Checks the figures worked out over a whole catalog, and the functions that class and print them,
 * against numbers computed by hand. The whole-catalog cases put films into a fresh catalog, or
 * leave it empty, run computeStats on its tree and compare totals, tallies and disc fill. Tallies
 * go through one helper that compares row by row, so their order is tested along with their
 * values. The remaining cases call the classing and formatting functions directly on small inputs.
 */
#include "stats/catalog_stats.h"

#include <gtest/gtest.h>

#include <vector>

#include "film_builder.h"
#include "stats/figure_text.h"

namespace kestrova {
namespace {

using test::FilmSpec;
using test::w;

// Three discs worked out by hand:
//   «Кино 1» (DVD): Матрица 1398,5 МБ 2:16:17 720x304; Alien 700 МБ 1:56:48 640x272
//   «Кино 2» (CD):  Ёлки 800 МБ 1:30:00 1280x720 — over a CD's 703.125 МБ
//   «Кино 3» (Zip, a type of unknown capacity): Нечто, no size, duration or frame
// Size 2898.5 МБ = 2.83 ГБ; time 8177 + 7008 + 5400 = 20585 s = 5:43:05.
const std::vector<FilmSpec> kThreeDiscs = {
    {"Кино 1", "DVD", "Матрица", "DVD Rip", "1398,5 МБ", "2:16:17", "720x304", "XviD", "1244 kbps",
     "MPEG-1 Layer 3", "128 kbps", "0.190"},
    {"Кино 1", "DVD", "Alien", "DVD Rip", "700 МБ", "1:56:48", "640x272", "DivX 5", "704 kbps",
     "AC3", "192 kbps", "0.161"},
    {"Кино 2", "CD", "Ёлки", "TV Rip", "800 МБ", "1:30:00", "1280x720", "H.264", "2000 kbps", "AAC",
     "128 kbps", "0.100"},
    {"Кино 3", "Zip", "Нечто", "Cam Rip", "", "долго", "", "", "", "", "", ""},
};

// One expected row; the name is written in UTF-8 and converted by w() when compared.
struct Expected {
  const char* name;
  int discs;
  int films;
  double sizeMb;
};

// The position in the list is part of the check, so a right tally in the wrong place fails.
void expectTallies(const std::vector<Tally>& tallies, const std::vector<Expected>& expected,
                   const char* what) {
  // Must come before the loop, which indexes tallies by the expected count. A failed ASSERT leaves
  // this helper only; the calling test goes on to its next check.
  ASSERT_EQ(tallies.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(tallies[i].name, w(expected[i].name)) << what << " " << i;
    EXPECT_EQ(tallies[i].discs, expected[i].discs) << what << " " << expected[i].name;
    EXPECT_EQ(tallies[i].films, expected[i].films) << what << " " << expected[i].name;
    EXPECT_DOUBLE_EQ(tallies[i].sizeMb, expected[i].sizeMb) << what << " " << expected[i].name;
  }
}

TEST(CatalogStats, FiguresOfASmallCatalog) {
  Catalog catalog;
  test::fileFilms(catalog, kThreeDiscs);
  const CatalogStats s = computeStats(catalog.tree());

  EXPECT_EQ(s.discs, 3);
  EXPECT_EQ(s.films, 4);
  EXPECT_DOUBLE_EQ(s.sizeMb, 2898.5);
  EXPECT_EQ(formatFixed(s.sizeGb(), 2, '.'), "2.83");
  EXPECT_EQ(s.seconds, 20585);
  EXPECT_EQ(formatPlayingTime(s.seconds), "5:43:05");
  EXPECT_EQ(s.filmsWithoutSize, 1);
  EXPECT_EQ(s.filmsWithoutDuration, 1);

  // Most films first; equal counts by size.
  expectTallies(s.byDiscType, {{"DVD", 1, 2, 2098.5}, {"CD", 1, 1, 800}, {"Zip", 1, 1, 0}},
                "disc type");
  expectTallies(s.byQuality,
                {{"DVD Rip", 1, 2, 2098.5}, {"TV Rip", 1, 1, 800}, {"Cam Rip", 1, 1, 0}},
                "quality");
  // Each codec has one film, so size alone sets this order: 1398.5, 800, 700, 0. The film without
  // a codec is tallied under an empty name rather than dropped.
  expectTallies(
      s.byVideoCodec,
      {{"XviD", 1, 1, 1398.5}, {"H.264", 1, 1, 800}, {"DivX 5", 1, 1, 700}, {"", 1, 1, 0}},
      "video codec");
  const std::vector<Tally> resolution(s.byResolution.begin(), s.byResolution.end());
  // Unlike the other tallies these keep a fixed order of classes, and a class with no films stays
  // in as a row of zeros.
  expectTallies(resolution,
                {{"ниже 576", 1, 2, 2098.5},
                 {"576", 0, 0, 0},
                 {"720", 1, 1, 800},
                 {"1080", 0, 0, 0},
                 {"больше 1080", 0, 0, 0},
                 {"неизвестно", 1, 1, 0}},
                "resolution");

  // DVD: 2098.5 of 4489.25 МБ = 46.7 %; CD: 800 of 703.125 МБ = 113.8 %, over-full.
  ASSERT_EQ(s.fill.size(), 2u);
  // Three discs give two fill entries: the Zip disc has no known capacity, so it is counted in
  // discsOfUnknownType instead.
  EXPECT_EQ(s.fill[0].disc, catalog.tree().topLevel(0));
  EXPECT_NEAR(s.fill[0].fraction(), 0.46745, 1e-5);
  EXPECT_NEAR(s.fill[1].fraction(), 1.13778, 1e-5);
  ASSERT_EQ(s.overfull.size(), 1u);
  EXPECT_EQ(s.overfull[0].disc->text(), w("Кино 2"));
  EXPECT_EQ(s.overfull[0].type, "CD");
  EXPECT_EQ(s.discsOfUnknownType, 1);
  // Bins are a tenth wide: 0.467 falls in bin 4. The over-full CD at 1.138 lands in bin 10, not in
  // a bin 11.
  EXPECT_EQ(s.fillHistogram, (std::array<int, kFillBins>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
}

TEST(CatalogStats, EmptyCatalog) {
  Catalog catalog;
  const CatalogStats s = computeStats(catalog.tree());
  EXPECT_EQ(s.discs, 0);
  EXPECT_EQ(s.films, 0);
  EXPECT_EQ(s.sizeMb, 0);
  EXPECT_TRUE(s.byDiscType.empty());
  EXPECT_TRUE(s.fill.empty());
  EXPECT_EQ(formatPlayingTime(s.seconds), "0:00:00");
}

TEST(CatalogStats, ADiscIsCountedUnderItsFirstFilmsType) {
  // A disc whose films were filed with two types still has one type, and fills one medium.
  Catalog catalog;
  test::fileFilms(catalog, std::vector<FilmSpec>{
                               {"Д", "CD", "A", "", "300 МБ", "", "", "", "", "", "", ""},
                               {"Д", "DVD", "B", "", "300 МБ", "", "", "", "", "", "", ""},
                           });
  const CatalogStats s = computeStats(catalog.tree());
  // Both films, 300 + 300 МБ, go under CD, and DVD gets no row at all.
  expectTallies(s.byDiscType, {{"CD", 1, 2, 600}}, "disc type");
  ASSERT_EQ(s.overfull.size(), 0u);
  // The bin also shows which capacity was used: against a DVD's 4489.25 МБ the same 600 would be
  // 13 % and fall in bin 1.
  EXPECT_EQ(s.fillHistogram[8], 1);  // 600 of 703.125 МБ: 85 %
}

// Wide pictures are cropped in height, so width can lift the class: 1024x400 is 576 and 1920x800
// is 1080. Height counts too, since 720x480 and 720x576 differ only there. 1920x1200 stays in 1080
// although it is taller, while 2560x1080 is larger by width alone. Zero or negative sizes are
// unknown.
TEST(CatalogStats, ResolutionClasses) {
  const struct {
    int width, height;
    ResolutionClass klass;
  } cases[] = {
      {640, 272, ResolutionClass::Below576}, {720, 480, ResolutionClass::Below576},
      {720, 576, ResolutionClass::P576},     {1024, 576, ResolutionClass::P576},
      {1024, 400, ResolutionClass::P576},    {1280, 720, ResolutionClass::P720},
      {1280, 536, ResolutionClass::P720},    {1920, 800, ResolutionClass::P1080},
      {1440, 1080, ResolutionClass::P1080},  {1920, 1200, ResolutionClass::P1080},
      {2048, 1080, ResolutionClass::P1080},  {2560, 1080, ResolutionClass::Larger},
      {3840, 2160, ResolutionClass::Larger}, {0, 0, ResolutionClass::Unknown},
      {-640, 272, ResolutionClass::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(resolutionClassOf(c.width, c.height), c.klass) << c.width << "x" << c.height;
}

// Letter case and surrounding spaces are ignored, but the whole name must match: DVD-RW does not
// pass for DVD, nor BD for Blu-Ray. The capacities are exact binary fractions, so plain equality
// holds.
TEST(CatalogStats, DiscCapacities) {
  const struct {
    const char* type;
    std::optional<double> mb;
  } cases[] = {
      {"CD", 703.125},      {"cd", 703.125},    {"DVD", 4489.25},
      {" DVD-DL ", 8152},   {"Blu-Ray", 23866}, {"BLU-RAY", 23866},
      {"BD", std::nullopt}, {"", std::nullopt}, {"DVD-RW", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(discCapacityMb(c.type), c.mb) << c.type;
}

TEST(FigureText, FixedAndPlayingTime) {
  // The half goes up here, and the separator is the caller's choice.
  EXPECT_EQ(formatFixed(2.725, 2, ','), "2,73");
  EXPECT_EQ(formatFixed(4, 2, '.'), "4.00");
  EXPECT_EQ(formatFixed(199.26, 1, '.'), "199.3");
  EXPECT_EQ(formatPlayingTime(19611), "5:26:51");
  // Hours are not wrapped into days, and they are printed even when zero, as the next line shows.
  EXPECT_EQ(formatPlayingTime(360000), "100:00:00");
  EXPECT_EQ(formatPlayingTime(59), "0:00:59");
}

}  // namespace
}  // namespace kestrova

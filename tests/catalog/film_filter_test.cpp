#include "catalog/film_filter.h"

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

AviInfoData matrix() {
  AviInfoData f;
  f.DiscName = w("Фантастика 1");
  f.DiscType = "DVD";
  f.Title = w("Матрица: Перезагрузка");
  f.Quality = "DVD Rip";
  f.FourCC = "XVID";
  f.VideoCodec = "XviD MPEG-4";
  f.AudioCodec = "MPEG Layer-3";
  f.FileSize = w("700 МБ");
  f.Duration = "2:18:05";
  return f;
}

TEST(FilmFilterTest, EveryWordMustBeFoundInOneOfTheSearchedTexts) {
  struct Case {
    const char* typed;
    bool matches;
  } const cases[] = {
      {"", true},
      {"   ", true},
      {"матрица", true},  // small Cyrillic against capitals
      {"МАТРИЦА ПЕРЕЗАГРУЗКА", true},
      {"перезагрузка xvid", true},    // title and codec
      {"фантастика rip", true},       // disc and quality
      {"layer-3", true},              // audio codec
      {"матрица  \t  dvd", true},     // blanks of any kind between words
      {"матрица терминатор", false},  // every word, not any
      {"700", false},                 // the size is not searched
      {"2:18", false},                // nor the duration
      {"DVD-Video", false},           // the disc type is not the quality
  };
  for (const Case& c : cases)
    EXPECT_EQ(FilmFilter(w(c.typed)).matches(matrix()), c.matches) << c.typed;
}

TEST(FilmFilterTest, YoAndYeAreOneLetterInEitherCase) {
  AviInfoData f = matrix();
  f.Title = w("Ёлки");
  for (const char* typed : {"елки", "ЕЛКИ", "ёлки", "ЁЛКИ", "Ёл"})
    EXPECT_TRUE(FilmFilter(w(typed)).matches(f)) << typed;
  f.Title = w("Еще раз");
  EXPECT_TRUE(FilmFilter(w("ещё")).matches(f));
  EXPECT_FALSE(FilmFilter(w("ежи")).matches(f));
}

TEST(FilmFilterTest, ADiscPassesWhenAnyOfItsFilmsDoes) {
  Catalog catalog;
  AviInfoData a = matrix();
  AviInfoData b = matrix();
  b.Title = w("Терминатор");
  for (const AviInfoData& f : {a, b}) {
    catalog.CurrentData = f;  // filed from the current film, as the loader does
    catalog.AddToData(catalog.CurrentData);
  }
  const Node& disc = *catalog.tree().topLevel(0);
  EXPECT_TRUE(FilmFilter(w("терминатор")).matches(disc));
  EXPECT_TRUE(FilmFilter().matches(disc));
  EXPECT_FALSE(FilmFilter(w("чужой")).matches(disc));
  EXPECT_FALSE(FilmFilter(w("терминатор")).matches(*disc.child(0)));
}

}  // namespace
}  // namespace kestrova

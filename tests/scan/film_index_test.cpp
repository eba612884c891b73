#include "scan/film_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

// The index must answer exactly what the tree walks answer, first match included, on a
// catalog full of near-duplicates: titles in several letter cases, shared file texts.
TEST(FilmIndex, AnswersWhatTheTreeWalksAnswer) {
  const std::vector<std::string> titles = {"Matrix",     "MATRIX",  "matrix",  w("Матрица"),
                                           w("МАТРИЦА"), w("ёлки"), w("ЁЛКИ"), "Alien"};
  const std::vector<std::string> sizes = {"700 MB", "701 MB", "1400 MB"};
  const std::vector<std::string> qualities = {"DVD Rip", "TS"};
  std::mt19937 random(7);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  auto randomFilm = [&] {
    AviInfoData f;
    f.Title = pick(titles);
    f.FileSize = pick(sizes);
    f.Quality = pick(qualities);
    return f;
  };

  Catalog catalog;
  for (int i = 0; i < 150; ++i) {
    catalog.CurrentData = randomFilm();
    catalog.CurrentData.DiscName = "disc " + std::to_string(i % 9);
    catalog.CurrentData.DiscType = i % 2 ? "CD" : "DVD";  // not compared
    catalog.AddToData(catalog.CurrentData);
  }
  const FilmIndex index(catalog);
  for (int i = 0; i < 200; ++i) {
    const AviInfoData f = randomFilm();
    EXPECT_EQ(index.sameFilm(f), catalog.SearchDataItem(f));
    EXPECT_EQ(index.firstFilmTitled(f.Title), catalog.SearchNodeItem(f.Title, NodeKind::Film));
  }
  AviInfoData absent;
  absent.Title = "Brazil";
  EXPECT_EQ(index.sameFilm(absent), nullptr);
  EXPECT_EQ(index.firstFilmTitled("disc 1"), nullptr);  // discs are not films
}

}  // namespace
}  // namespace kestrova

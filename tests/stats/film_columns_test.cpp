/*
 * Checks the film list's columns, their order and headings, and the sorting of films by a column.
 * The sort cases share a fixture that files films on one disc and remembers their nodes in that
 * order. Each sort then runs on a copy of that list and is read back as titles, so one set of
 * films serves several sorts.
 */
#include "stats/film_columns.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalog/catalog.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

TEST(FilmColumnsTest, ShownColumnsComeFirstThenEveryOtherFieldOnce) {
  const std::vector<FilmColumn> columns = filmListColumns();
  std::vector<std::string_view> shown, names;
  for (const FilmColumn& c : columns) {
    names.push_back(c.field->name);
    if (c.shownAtFirst)
      shown.push_back(c.field->name);
  }
  // Year and genre appear between disc and duration once the record has them.
  std::vector<std::string_view> expected = {"Title", "DiscName"};
  // The outer loop runs over the names, so Year is expected before Genre whatever their order in
  // kFilmFields.
  for (std::string_view later : {"Year", "Genre"}) {
    for (const FilmField& f : kFilmFields) {
      if (f.name == later)
        expected.push_back(later);
    }
  }
  for (std::string_view n : {"Duration", "FileSize", "FrameSize", "VideoCodec", "Quality"})
    expected.push_back(n);
  EXPECT_EQ(shown, expected);
  ASSERT_EQ(columns.size(), kFilmFieldCount);
  // shown was gathered from the same list in order, so matching its start proves that no hidden
  // column stands before a shown one.
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_EQ(names[i], shown[i]);  // the shown ones lead
  EXPECT_EQ(columns[1].header, "Диск");
  // A column shown on demand is headed by its field's label.
  EXPECT_EQ(columns.back().header, kFilmFields[kFilmFieldCount - 1].label);
  for (const FilmColumn& c : columns) {
    if (c.field->name == "Bpp") {
      EXPECT_EQ(c.header, "Бит/пиксель");
    }
  }
}

class SortFilmsTest : public ::testing::Test {
 protected:
  // The size needs w() because its unit is Cyrillic. Duration and frame go in as plain bytes,
  // which is enough for digits and for a text meant to be unreadable.
  void add(const char* title, const char* size, const char* duration, const char* frame) {
    AviInfoData f;
    f.DiscName = w("Диск");
    f.Title = w(title);
    f.FileSize = w(size);
    f.Duration = duration;
    f.FrameSize = frame;
    films_.push_back(catalog_.addFilm(disc_, f));
  }
  std::vector<std::string> titles(const char* field, bool descending, const TextSortKey& key = {}) {
    const std::vector<FilmColumn> columns = filmListColumns();
    // Sorting a copy keeps films_ in filing order, which the checks on ties depend on.
    std::vector<Node*> films = films_;
    for (const FilmColumn& c : columns) {
      if (c.field->name == field)
        sortFilms(films, c, descending, key);
    }
    std::vector<std::string> out;
    for (const Node* n : films)
      out.push_back(n->record()->Title);
    return out;
  }

  Catalog catalog_;
  // Must be declared after catalog_, since its initializer already calls it.
  Node* disc_ = catalog_.addDisc(w("Диск"));
  std::vector<Node*> films_;
};

TEST_F(SortFilmsTest, FiguresSortByValueAndTextsThatGiveNoneComeFirst) {
  add("b", "1398,5 МБ", "1:30:00", "720x576");
  add("a", "700 МБ", "0:59:59", "640x272");
  add("c", "", "нет", "");
  add("d", "2 ГБ", "10:00", "1920x1080");
  using V = std::vector<std::string>;
  // The unit counts: 2 ГБ is 2048 МБ and so beats 1398,5 МБ. Compared as text, 700 would come
  // last.
  EXPECT_EQ(titles("FileSize", false), (V{"c", "a", "b", "d"}));
  EXPECT_EQ(titles("FileSize", true), (V{"d", "b", "a", "c"}));
  // Two parts are read as minutes and seconds: 10:00 is 600 s, against 3599 s for 0:59:59.
  EXPECT_EQ(titles("Duration", false), (V{"c", "d", "a", "b"}));  // 10 minutes first
  EXPECT_EQ(titles("FrameSize", false), (V{"c", "a", "b", "d"}));
}

TEST_F(SortFilmsTest, YearAndRatingSortByTheirValueNotTheirText) {
  const struct {
    const char* title;
    const char* year;
    const char* rating;
  } films[] = {
      {"a", "1979", "10"},        {"b", "999", "7,5"}, {"c", "", ""},
      {"d", "2003 (США)", "8.1"}, {"e", "н/д", "9"},
  };
  for (const auto& f : films) {
    add(f.title, "", "", "");
    // The fields are changed in a copy, which setRecord then gives to the same node, so the
    // pointer in films_ still serves.
    AviInfoData record = *films_.back()->record();
    record.description.change().Year = w(f.year);
    record.description.change().Rating = f.rating;
    catalog_.tree().setRecord(films_.back(), record);
  }
  using V = std::vector<std::string>;
  // By text "1979" would come before "999", and "10" before "7,5".
  EXPECT_EQ(titles("Year", false), (V{"c", "e", "b", "a", "d"}));
  // Decimal comma and point are both read: 7,5 then 8.1, 9 and 10.
  EXPECT_EQ(titles("Rating", false), (V{"c", "b", "d", "e", "a"}));
  EXPECT_EQ(titles("Rating", true), (V{"a", "e", "d", "b", "c"}));
  for (const FilmColumn& c : filmListColumns()) {
    if (c.field->name == "Rating") {
      EXPECT_FALSE(c.shownAtFirst);
    }
  }
}

TEST_F(SortFilmsTest, TextsSortByTheKeyGivenAndStayStableOnTies) {
  add("b", "1", "", "");
  add("B", "2", "", "");
  add("a", "3", "", "");
  using V = std::vector<std::string>;
  // Byte order without a key: capitals first.
  EXPECT_EQ(titles("Title", false), (V{"B", "a", "b"}));
  // Letter case aside, equal keys keep the tree's order.
  const TextSortKey folded = [](std::string_view t) {
    std::string s(t);
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : s)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  EXPECT_EQ(titles("Title", false, folded), (V{"a", "b", "B"}));
  // Descending is not the ascending list reversed, which would give B, b, a: the tied b and B stay
  // in filing order.
  EXPECT_EQ(titles("Title", true, folded), (V{"b", "B", "a"}));
}

}  // namespace
}  // namespace kestrova

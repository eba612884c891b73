#include "catalog/film_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "catalog/upper_case_rus.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

// Every place that lists the fields reads this table, so a slip in it (two fields under
// one catalog key, one JSON name, one text box; a file text bound to another member)
// would show in all of them at once.
TEST(FilmFields, NamesKeysAndControlsAreEachUsedOnce) {
  const struct {
    const char* column;
    std::string (*of)(const FilmField&);
  } columns[] = {
      {"name", [](const FilmField& f) { return std::string(f.name); }},
      {"label", [](const FilmField& f) { return std::string(f.label); }},
      // The reader finds keys by their folded form.
      {"catalogKey", [](const FilmField& f) { return UpperCaseRus(utf8ToCp1251(f.catalogKey)); }},
      {"caption", [](const FilmField& f) { return std::string(f.caption); }},
      {"labelControl", [](const FilmField& f) { return std::string(f.labelControl); }},
      {"editControl", [](const FilmField& f) { return std::string(f.editControl); }},
  };
  for (const auto& c : columns) {
    std::set<std::string> seen;
    for (const FilmField& f : kFilmFields) {
      const std::string value = c.of(f);
      EXPECT_FALSE(value.empty()) << c.column << " of " << f.name;
      EXPECT_TRUE(seen.insert(value).second) << c.column << " of " << f.name;
    }
  }
  // Each field is one text of the record: a text set through one field is no other's.
  for (std::size_t i = 0; i < kFilmFieldCount; ++i) {
    AviInfoData record;
    kFilmFields[i].setText(record, "x");
    for (std::size_t j = 0; j < kFilmFieldCount; ++j)
      EXPECT_EQ(kFilmFields[j].text(record), i == j ? "x" : "") << kFilmFields[j].name;
    EXPECT_EQ((kFilmFields[i].recordText == nullptr), (kFilmFields[i].aboutText != nullptr))
        << kFilmFields[i].name;
  }
}

TEST(FilmFields, EachFileTextIsTheRecordsOwnMember) {
  AviInfoData record;
  int n = 0;
  for (const FilmField& f : kFilmFields)
    f.setText(record, "text " + std::to_string(++n));
  const FileTexts texts = fileTextsOf(record);
  ASSERT_EQ(kFileTextFields.size(), kFileTextCount);
  for (const FilmField* f : kFileTextFields)
    EXPECT_EQ(texts.*f->fileText, f->text(record)) << f->name;
  // The disc's three and the film's description are no file texts: the form's file panel
  // never holds them.
  for (const FilmField& f : kFilmFields) {
    if (!f.fileText) {
      EXPECT_FALSE(f.cut) << f.name;
      EXPECT_EQ((f.recordText ? filmFieldOf(f.recordText) : filmFieldOf(f.aboutText)).name, f.name);
    }
  }
  // The description is held apart, and only while it has a text: a record given an empty
  // one, or cleared, holds none.
  AviInfoData bare;
  filmFieldOf(&AboutTexts::Notes).setText(bare, "");
  EXPECT_TRUE(bare.description.empty());
  filmFieldOf(&AboutTexts::Notes).setText(bare, "note");
  EXPECT_EQ(bare.about().Notes, "note");
  AviInfoData copy = bare;
  filmFieldOf(&AboutTexts::Notes).setText(bare, "");
  EXPECT_TRUE(bare.description.empty());
  EXPECT_EQ(copy.about().Notes, "note");
  EXPECT_NE(copy, bare);
  // The file panel shows its texts in the order of FileTexts, which the probe fills.
  EXPECT_EQ(kFileTextFields.front()->fileText, &FileTexts::Title);
  EXPECT_EQ(kFileTextFields.back()->fileText, &FileTexts::Bpp);
}

}  // namespace
}  // namespace kestrova

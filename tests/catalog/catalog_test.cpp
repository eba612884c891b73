/*
 * Tests the catalog's tree of discs and films: filing, lookup, comparison and removal. Each film
 * goes through CurrentData into the tree, where discs are the top level and films their children,
 * and the tests then read node texts, counts and records. Disc and title lookups ignore letter
 * case, while the comparison of two films respects it. Results depend on filing order, since new
 * nodes are appended and searches return the first match.
 */
#include "catalog/catalog.h"

#include <gtest/gtest.h>

#include "catalog/upper_case_rus.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

// With the default size, films of one title count as the same film whatever their disc. A test
// that needs them to differ passes another size.
AviInfoData film(std::string disc, std::string title, std::string size = "700 MB") {
  AviInfoData f;
  f.DiscName = std::move(disc);
  f.Title = std::move(title);
  f.FileSize = std::move(size);
  return f;
}

// Fills CurrentData first and then files from that same object, so after the call it still holds
// the last film filed.
void file(Catalog& c, const AviInfoData& f) {
  c.CurrentData = f;
  c.AddToData(c.CurrentData);
}

TEST(UpperCaseRus, FoldsLatinAndCyrillicButNotYo) {
  EXPECT_EQ(UpperCaseRus(w("матрица Matrix")), w("МАТРИЦА MATRIX"));
  EXPECT_EQ(UpperCaseRus(w("ёлки")), w("ёЛКИ"));
  // The backtick and the brace are the ASCII neighbours of a and z, so a folding range one
  // character too wide would change them.
  EXPECT_EQ(UpperCaseRus(std::string("\x9a\xbf{`", 4)), std::string("\x9a\xbf{`", 4));
}

TEST(Catalog, FilingFindsDiscsWithTheFoldAndKeepsTheirText) {
  Catalog c;
  file(c, film(w("Матрица"), "A"));
  file(c, film(w("МАТРИЦА"), "B"));
  file(c, film("other", "C"));
  file(c, film(w("матрица"), "D"));
  ASSERT_EQ(c.tree().topLevelCount(), 2);
  Node* disc = c.tree().topLevel(0);
  EXPECT_EQ(disc->text(), w("Матрица"));
  // Four films were filed, and three of them share a disc whose name differs only in case. The
  // test stops here on a wrong count, because the lines below read children by index.
  ASSERT_EQ(disc->childCount(), 3);
  EXPECT_EQ(disc->lastChild()->text(), "D");  // appended, not sorted
  // Each record keeps the disc's name in the letter case it came with.
  EXPECT_EQ(disc->child(0)->record()->DiscName, w("Матрица"));
  EXPECT_EQ(disc->child(1)->record()->DiscName, w("МАТРИЦА"));
  EXPECT_EQ(disc->child(2)->record()->DiscName, w("матрица"));
  EXPECT_EQ(disc->imageIndex(), kDiscPicture);
  EXPECT_EQ(disc->child(0)->imageIndex(), kFilmPicture);
  EXPECT_EQ(c.SearchNodeItem(w("ёлки"), NodeKind::Disc), nullptr);
  // Filing films does not move the user's selection.
  EXPECT_EQ(c.tree().selected(), nullptr);
}

// Disc names and titles are crossed on purpose: the disc Alien holds the film Matrix and the other
// way round. A lookup that ignored the node kind would return the disc Alien when asked for the
// film.
TEST(Catalog, LookupsKeepDiscsAndFilmsApart) {
  Catalog c;
  file(c, film("Alien", "Matrix"));
  file(c, film("Matrix", "Alien"));
  Node* alienDisc = c.tree().topLevel(0);
  Node* matrixDisc = c.tree().topLevel(1);
  EXPECT_EQ(c.SearchNodeItem("ALIEN", NodeKind::Disc), alienDisc);
  EXPECT_EQ(c.SearchNodeItem("alien", NodeKind::Film), matrixDisc->firstChild());
  EXPECT_EQ(c.SearchNodeItem("matrix", NodeKind::Film), alienDisc->firstChild());
}

// A film without a title leaves nothing behind, not even its disc "d". An empty disc name is valid
// and gets a node of its own.
TEST(Catalog, EmptyTitleIsNotFiledAndEmptyDiscNameIsADisc) {
  Catalog c;
  file(c, film("d", ""));
  EXPECT_EQ(c.tree().count(), 0u);
  EXPECT_EQ(c.AddHeapData(""), nullptr);
  file(c, film("", "t"));
  ASSERT_EQ(c.tree().topLevelCount(), 1);
  EXPECT_EQ(c.tree().topLevel(0)->text(), "");
}

TEST(Catalog, CompareDataIgnoresDiscFieldsButNotCase) {
  AviInfoData a = film("d1", "Film");
  a.DiscType = "CD";
  // The width differs too and does not count: only the texts listed below and the title decide.
  a.Width = 1;
  AviInfoData b = film("d2", "Film");
  b.DiscType = "DVD";
  EXPECT_TRUE(CompareData(a, b));
  b.Title = "FILM";
  EXPECT_FALSE(CompareData(a, b));
  CompactText AviInfoData::*fields[] = {&AviInfoData::Quality,      &AviInfoData::FileSize,
                                        &AviInfoData::Duration,     &AviInfoData::FrameSize,
                                        &AviInfoData::FourCC,       &AviInfoData::VideoCodec,
                                        &AviInfoData::VideoBitrate, &AviInfoData::AudioCodec,
                                        &AviInfoData::AudioBitrate, &AviInfoData::Bpp};
  // Each round changes a single field of a fresh copy, so every field must make a difference by
  // itself.
  for (auto field : fields) {
    AviInfoData c = a;
    c.*field += "x";
    EXPECT_FALSE(CompareData(a, c));
  }
}

// A film is the same film before and after a save: the comparison reads each text as the
// catalog file will give it back, and nothing more is forgiven.
TEST(Catalog, CompareDataComparesTextsAsTheyReadBack) {
  using std::string_literals::operator""s;
  // The texts are std::string so that a row can carry a zero byte; a plain literal would end at
  // it.
  struct Case {
    std::string a, b;
    bool same;
  };
  const Case cases[] = {
      {" kbps", "kbps", true},  // the audio bitrate of a film without audio
      {"128 kbps ", "128 kbps", true},
      {"\t128\x01", "128", true},  // control bytes go at the ends too
      {"a\r\nb", "a  b", true},    // line breaks are written as blanks
      {"a\0b"s, "a b", true},      // so is a zero byte
      {"\n", "", true},
      {"a b", "ab", false},     // inner blanks stay
      {"a\tb", "a b", false},   // an inner tab stays a tab
      {"kbps", "KBPS", false},  // letter case counts
      {w("Ё"), w("Е"), false},
  };
  const AviInfoData base = film("d", "Film");
  for (const Case& c : cases) {
    using Field = CompactText AviInfoData::*;
    // The same rows run through several fields, because the rule belongs to all the texts and not
    // to one of them.
    for (const Field field : {Field{&AviInfoData::AudioBitrate}, Field{&AviInfoData::Quality},
                              Field{&AviInfoData::Bpp}}) {
      AviInfoData a = base, b = base;
      a.*field = c.a;
      b.*field = c.b;
      EXPECT_EQ(CompareData(a, b), c.same) << "«" << c.a << "» against «" << c.b << "»";
      // Films that compare equal must hash equal, or a lookup by hash would miss them. The reverse
      // is not checked, since different films may share a hash.
      if (c.same) {
        EXPECT_EQ(filmHash(a), filmHash(b)) << c.a;
      }
    }
  }
  // A blank title is written as "?" and reads back so.
  EXPECT_TRUE(CompareData(film("d", "  "), film("d", "?")));
  EXPECT_TRUE(CompareData(film("d", " Film\r"), film("d", "Film")));
  EXPECT_FALSE(CompareData(film("d", "Film"), film("d", "film")));
}

TEST(Catalog, SearchDataItemFindsFirstSameFilmOnAnyDisc) {
  Catalog c;
  file(c, film("d1", "x"));
  file(c, film("d2", "Film"));
  file(c, film("d3", "Film"));
  // The disc "zzz" does not exist and plays no part; of the two equal films, the one on d2 comes
  // first in the tree.
  EXPECT_EQ(c.SearchDataItem(film("zzz", "Film")), c.tree().topLevel(1)->firstChild());
  // Disc and title match here, but the size does not, so it is another film.
  EXPECT_EQ(c.SearchDataItem(film("d2", "Film", "other size")), nullptr);
}

TEST(Catalog, FillAviDataCutsFileTextsOnly) {
  Catalog c;
  // Set beforehand to show that FillAviData() leaves the number alone while it replaces the texts.
  c.CurrentData.Width = 640;
  FileTexts t;
  t.Title = std::string(100, 'T');
  t.VideoCodec = std::string(30, 'v');
  t.Bpp = "0.183";
  c.FillAviData(std::string(50, 'D'), t, "DVD", "DVD Rip");
  EXPECT_EQ(c.CurrentData.Title.size(), 100u);
  EXPECT_EQ(c.CurrentData.DiscName.size(), 50u);
  // Of 30 characters 24 remain, while the title and disc name above keep their full length.
  EXPECT_EQ(c.CurrentData.VideoCodec, std::string(24, 'v'));
  EXPECT_EQ(c.CurrentData.DiscType, "DVD");
  EXPECT_EQ(c.CurrentData.Quality, "DVD Rip");
  EXPECT_EQ(c.CurrentData.Width, 640);
}

TEST(Catalog, RemovalRules) {
  Catalog c;
  file(c, film("one", "a"));
  file(c, film("two", "b"));
  file(c, film("two", "c"));
  file(c, film("three", "d"));
  file(c, film("three", "e"));
  file(c, film("three", "f"));
  c.removeFilm(c.tree().topLevel(0)->firstChild());  // only film: its disc goes too
  EXPECT_EQ(c.tree().topLevelCount(), 2);
  // With "one" gone, the first disc is now "two".
  c.removeFilm(c.tree().topLevel(0)->firstChild());  // one of two: the disc stays
  ASSERT_EQ(c.tree().topLevel(0)->childCount(), 1);
  EXPECT_EQ(c.tree().topLevel(0)->firstChild()->text(), "c");

  std::vector<std::string> removed;
  struct Spy : TreeObserver {
    std::vector<std::string>* log;
    // Copies the text at once, while the node still exists.
    void nodeAboutToBeRemoved(Node* n) override { log->push_back(n->text()); }
  } spy;
  spy.log = &removed;
  c.tree().addObserver(&spy);
  c.removeDisc(c.tree().topLevel(1));
  // Films go from last to first and the disc after them, so an observer never sees a disc leave
  // before its films.
  EXPECT_EQ(removed, (std::vector<std::string>{"f", "e", "d", "three"}));
  // What is left is the disc "two" and its film "c".
  EXPECT_EQ(c.tree().count(), 2u);
  EXPECT_EQ(c.SearchNodeItem("three", NodeKind::Disc), nullptr);
  // The spy is destroyed before the catalog, so it must be unregistered or the tree would keep a
  // pointer to a dead object.
  c.tree().removeObserver(&spy);
}

}  // namespace
}  // namespace kestrova

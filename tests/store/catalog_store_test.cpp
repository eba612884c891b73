/*
 * Drives CatalogStore through real files in a temporary folder: texts or fixture files are loaded
 * into a catalog and options, then saved, and the files left behind are read back and compared.
 * One store serves all loads and saves of a test, because what a load finds steers the next save.
 * A partial load makes a save over the same catalog keep the old file as a backup, and a staging
 * file read by a load goes with the save that replaces it. Other tests cover files that are
 * refused, saves that fail and the order in which films are filed.
 */
#include "store/catalog_store.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <random>

#include "store/catalog_detect.h"
#include "store/catalog_paths.h"
#include "store/catalog_text.h"
#include "store/pkb_codec.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::dataFile;
using test::readFile;
using test::TempDir;
using test::w;
using test::writeFile;
using Names = std::set<std::string>;

// "disc/title" of every film in tree order.
std::vector<std::string> films(const Catalog& c) {
  std::vector<std::string> out;
  for (const Node* n = c.tree().first(); n; n = n->next()) {
    // Disc nodes hold no record, so only films are listed; the parent node gives the disc name.
    if (n->record())
      out.push_back(n->parent()->text() + "/" + n->text());
  }
  return out;
}

// Only the answer to "Запрос при выходе" varies; the tests check it through AutoSaveCB.
std::string settings(const char* autoSave = "Да") {
  return w(std::string("[Общие]\r\nЗапрос при выходе=") + autoSave +
           "\r\nСортировать=Нет\r\nЗапрос при добавлении=Да\r\nЗапрос при удалении=Да\r\n"
           "Краткая информация=Нет\r\n");
}

// The number is passed as text and nothing is checked, so tests can put sections out of order,
// leave gaps or repeat a number. Disc and title go in without w, so callers pass ASCII.
std::string section(const std::string& number, const std::string& disc, const std::string& title) {
  return "[" + number + "]\r\n" + w("Имя=") + disc + "\r\n" + w("Название=") + title + "\r\n";
}

// A new fixture is built for each test, while store, catalog and options last through all loads
// and saves within it. The folder is declared first and so destroyed last, after the store.
struct Fixture : testing::Test {
  TempDir dir;
  Catalog catalog;
  Options options;
  CatalogStore store;

  LoadResult load(const std::string& name) {
    return store.LoadData(dir.path(name), catalog, options);
  }
  // The text goes to in.ini each time, so a second call replaces the first text, and
  // save("in.ini") meets the very file just loaded.
  LoadResult loadText(const std::string& text) {
    writeFile(dir.path("in.ini"), text);
    return load("in.ini");
  }
  SaveResult save(const std::string& name) {
    return store.SaveData(dir.path(name), catalog, options);
  }
  // Tests work on a copy in the temporary folder, so their saves cannot change the shared fixture
  // file.
  void copyIn(const std::string& fixture, const std::string& name) {
    writeFile(dir.path(name), readFile(dataFile("store/" + fixture)));
  }
};

TEST_F(Fixture, GoldenCatalogRoundTripsThroughTextAndPkb) {
  copyIn("one_disc_two_films.ini", "films.ini");
  const LoadResult r = load("films.ini");
  EXPECT_TRUE(r.found);
  EXPECT_FALSE(r.partial);
  EXPECT_EQ(films(catalog),
            (std::vector<std::string>{w("Фантастика 1/Матрица"), w("Фантастика 1/Alien")}));
  EXPECT_EQ(catalog.CurrentData.Title, "Alien");  // the loader files through CurrentData
  EXPECT_EQ(options, Options{});

  // Saving to an .ini path writes two files, the plain text and its compressed twin copy.pkb; both
  // must give back the golden text.
  save("copy.ini");
  const std::string golden = readFile(dataFile("store/one_disc_two_films.ini"));
  EXPECT_EQ(readFile(dir.path("copy.ini")), golden);
  EXPECT_EQ(UnpackText(readFile(dir.path("copy.pkb"))).text.str(), golden);

  // A load replaces the tree and does not add to it, so there are two films afterwards and not
  // four.
  load("copy.pkb");
  EXPECT_EQ(films(catalog).size(), 2u);
  EXPECT_EQ(catalog.tree().topLevel(0)->lastChild()->record()->Bpp, "0.161");
}

// The names before and after list the whole folder, so a stray staging or backup file fails the
// comparison as well.
struct SaveCase {
  std::string path;
  Names before;  // files there already
  Names after;
  std::string pkb;  // the compressed file
};

TEST_F(Fixture, FilesASaveLeaves) {
  // clang-format off
  const SaveCase cases[] = {
    {"films.pkb", {},              {"films.pkb"},                 "films.pkb"},
    {"films.ini", {},              {"films.ini", "films.pkb"},    "films.pkb"},
    {"films",     {},              {"films", "films.pkb"},        "films.pkb"},
    {"films.tmp", {"films.tmp"},   {"films.pkb"},                 "films.pkb"},
    {"films.TMP", {},              {"films.pkb"},                 "films.pkb"},
    // A differently spelt ".pkb" is that very file: FILMS.pkb would be another one here.
    {"FILMS.PKB", {"FILMS.PKB"},   {"FILMS.PKB"},                 "FILMS.PKB"},
    {"films.pkb", {"films.pkb"},   {"films.pkb"},                 "films.pkb"},
  };
  // clang-format on
  AviInfoData f;
  f.DiscName = "D";
  f.Title = "T";
  catalog.CurrentData = f;
  catalog.AddToData(catalog.CurrentData);
  // Neither catalog nor options change between the rows, so one expected text serves them all.
  const std::string text = CatalogText(catalog.tree(), options);
  for (const auto& c : cases) {
    // Each row gets its own folder; files left by an earlier row would otherwise show up in the
    // listing.
    TempDir here;
    // What was there before is an older catalog: only catalogs are saved over.
    for (const auto& name : c.before)
      writeFile(here.path(name), hasExtension(name, "pkb") ? PackText(settings()) : settings());
    store.SaveData(here.path(c.path), catalog, options);
    EXPECT_EQ(here.names(), c.after) << c.path;
    EXPECT_EQ(UnpackText(readFile(here.path(c.pkb))).text.str(), text) << c.path;
    // When a plain file is left beside the compressed one, it must hold the same text. A ".tmp"
    // path is not among the files left, so it is skipped here.
    if (c.after.contains(c.path) && c.path != c.pkb) {
      EXPECT_EQ(readFile(here.path(c.path)), text) << c.path;
    }
  }
}

// The CaseCounts row shows that section and key names match in any letter case while the value
// does not: "да" and "ДА" count as no, but " Да " counts as yes because the blanks are dropped.
struct OptionsCase {
  const char* name;
  std::string settingsText;
  bool sortBefore;
  Options expected;
};

// Fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class OptionsRules : public Fixture, public testing::WithParamInterface<OptionsCase> {};

TEST_P(OptionsRules, Load) {
  // The flags start as true, so a false in the result was written by the load. SortCB starts from
  // the row instead, because only "Да" changes it: "Нет" or a missing key leaves it as it was,
  // while the other four flags become false.
  options = Options{true, true, true, true, true};
  options.SortCB = GetParam().sortBefore;
  loadText(GetParam().settingsText);
  EXPECT_EQ(options, GetParam().expected);
}

// Options{SortCB, AddToDiscCB, RemDiscCB, AutoSaveCB, EasyGenCB}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, OptionsRules, testing::Values(
  OptionsCase{"AllYes",        w("[Общие]\nЗапрос при выходе=Да\nСортировать=Да\nЗапрос при добавлении=Да\n"
                                 "Запрос при удалении=Да\nКраткая информация=Да\n"),
              false, Options{true, true, true, true, true}},
  OptionsCase{"NoLeavesSort",  w("[Общие]\nСортировать=Нет\nЗапрос при выходе=Нет\n"),
              true,  Options{true, false, false, false, false}},
  OptionsCase{"MissingKeys",   w("[Общие]\n"),
              false, Options{false, false, false, false, false}},
  OptionsCase{"NoSettings",    w("[1]\nНазвание=A\n"),
              true,  Options{true, false, false, false, false}},
  OptionsCase{"CaseCounts",    w("[общие]\nЗАПРОС ПРИ ВЫХОДЕ=да\nкраткая информация=ДА\nСортировать= Да \n"),
              false, Options{true, false, false, false, false}}
), [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// The films stop at the first number without a titled section, as the file rules say; the
// films beyond are in the file, so the load is a partial one and the next save keeps the
// file first.
TEST_F(Fixture, FilmsStopAtTheFirstMissingOrEmptyTitleAndTheFileIsKept) {
  struct Case {
    // A numbered section with an empty title makes the load partial even when nothing follows it,
    // as in the third case.
    std::string text;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {settings() + section("1", "D", "a") + section("2", "D", "b") + section("4", "D", "d"),
       {"D/a", "D/b"}},
      {settings() + section("1", "D", "a") + section("2", "D", "") + section("3", "D", "c"),
       {"D/a"}},
      {settings() + section("1", "D", "a") + section("2", "D", ""), {"D/a"}},
      {settings() + section("2", "D", "b"), {}},
  };
  for (const Case& c : cases) {
    const LoadResult r = loadText(c.text);
    EXPECT_EQ(films(catalog), c.read) << c.text;
    EXPECT_TRUE(r.partial) << c.text;
    EXPECT_FALSE(r.problem.empty());
    // The save goes over the file that was just read in part. The films beyond the stop are not in
    // the catalog, so after this save they exist only in the backup.
    const SaveResult s = save("in.ini");
    EXPECT_EQ(s.backups, std::vector<std::string>{dir.path("in.ini.bak")}) << c.text;
    EXPECT_EQ(readFile(dir.path("in.ini.bak")), c.text);
    // With the backup gone, the next case gets the name in.ini.bak again and not in.ini.bak.1.
    std::filesystem::remove(dir.path("in.ini.bak"));
  }
  // A whole catalog is no partial load.
  EXPECT_FALSE(loadText(settings() + section("1", "D", "a") + section("2", "D", "b")).partial);
}

// A film text longer than any real catalog holds is cut to the longest one kept: the film
// stays, the load is partial and says why, and the next save keeps the file whole first.
// Texts up to the limit read whole.
TEST_F(Fixture, AFilmTextBeyondTheLimitIsCutAndTheLoadIsPartial) {
  const std::string longest(kLongestFilmText, 'a');
  // Four bytes over the limit, so the cut text must equal the longest one.
  const std::string beyond = longest + "bbbb";
  struct Case {
    std::string disc, title;
    bool partial;
  };
  const Case cases[] = {
      {"D", longest, false},
      {"D", beyond, true},
      {beyond, "t", true},
  };
  for (const Case& c : cases) {
    const std::string text = settings() + section("1", c.disc, c.title) + section("2", "E", "e");
    writeFile(dir.path("films.pkb"), PackText(text));
    const LoadResult r = load("films.pkb");
    EXPECT_EQ(r.partial, c.partial);
    // Two discs with one film each make four nodes. The count is asserted because the nodes are
    // dereferenced next.
    ASSERT_EQ(catalog.tree().count(), 4u);
    const Node* film = catalog.tree().topLevel(0)->child(0);
    EXPECT_EQ(film->text(), c.title.substr(0, kLongestFilmText));
    EXPECT_EQ(film->record()->DiscName, c.disc.substr(0, kLongestFilmText));
    // Films pass through CurrentData as they are filed, so "e" here shows that reading went on
    // past the cut text to section [2].
    EXPECT_EQ(catalog.CurrentData.Title, "e");
    if (!c.partial)
      continue;
    EXPECT_EQ(r.problem,
              "текст фильма в разделе [1] длиннее 1 МиБ; он обрезан, остальное не "
              "прочитано");
    EXPECT_EQ(save("films.pkb").backups, std::vector<std::string>{dir.path("films.pkb.bak")});
    EXPECT_EQ(UnpackText(readFile(dir.path("films.pkb.bak"))).text.view(), text);
    std::filesystem::remove(dir.path("films.pkb.bak"));
  }
}

TEST_F(Fixture, SectionsAreLookedUpByNameWhereverTheyStand) {
  // Films are taken by number and not by position. Film 3 names the disc "x", which matches the
  // "X" of film 1 without regard to letter case, so it joins that disc and is listed before film 2
  // on disc Y.
  const std::string text = section("2", "Y", "b") + section("1", "X", "a") +
                           section("3", "x", "c") + settings("Нет") + section("2", "Y", "B2");
  loadText(text);
  // Later [2] wins; discs appear in the order of their first films in section order.
  EXPECT_EQ(films(catalog), (std::vector<std::string>{"X/a", "X/c", "Y/B2"}));
  EXPECT_FALSE(options.AutoSaveCB);
  // A film read into an existing disc keeps the disc's name as the file gave it.
  EXPECT_EQ(catalog.tree().topLevel(0)->lastChild()->record()->DiscName, "x");
}

// A text of many megabytes is given back while its films are filed; sections out of order,
// sections given twice and the settings at the end still read as in a small one.
TEST_F(Fixture, ALargeTextOutOfOrderReadsWholeWhileItIsGivenBack) {
  const int count = 20000;
  // The padding takes each section past 400 bytes, so that 20000 of them exceed the 8 MiB asserted
  // below.
  const std::string padding = w("Качество=") + std::string(400, 'q') + "\r\n";
  std::vector<int> order(count);
  for (int i = 0; i < count; ++i)
    order[static_cast<std::size_t>(i)] = i + 1;
  // The seed is fixed so that a failure can be repeated; the expected result does not depend on
  // the order the shuffle gives.
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  std::string text;
  for (int k = 1; k <= count; k += 97)  // overridden by their later copies
    text += section(std::to_string(k), "D", "stale") + padding;
  for (int k : order)
    text += section(std::to_string(k), "D", "t" + std::to_string(k)) + padding;
  text += settings("Нет");
  ASSERT_GT(text.size(), std::size_t{8} << 20);
  const LoadResult r = loadText(text);
  EXPECT_TRUE(r.found && !r.partial) << r.problem;
  // With a single disc, tree order is simply number order, wherever the sections stood. A "stale"
  // title here would mean that an earlier copy had won.
  std::vector<std::string> expected;
  for (int k = 1; k <= count; ++k)
    expected.push_back("D/t" + std::to_string(k));
  EXPECT_EQ(films(catalog), expected);
  EXPECT_FALSE(options.AutoSaveCB);
}

TEST_F(Fixture, LineEndsDoNotChangeWhatIsRead) {
  copyIn("sample_catalog.ini", "crlf.ini");
  load("crlf.ini");
  // The text built from the tree and the options covers both, so comparing it stands for comparing
  // every film and setting that it writes.
  const std::string crlfText = CatalogText(catalog.tree(), options);
  std::string text = readFile(dir.path("crlf.ini"));
  for (const char* end : {"\n", "\r"}) {
    std::string other;
    for (char ch : text) {
      // Each '\r' is dropped and each '\n' becomes the line end under test, so "a\r\n" turns into
      // "a\n" or "a\r".
      if (ch == '\r')
        continue;
      other += ch == '\n' ? std::string(end) : std::string(1, ch);
    }
    loadText(other);
    EXPECT_EQ(CatalogText(catalog.tree(), options), crlfText);
  }
}

TEST_F(Fixture, FieldsReadAsTheReaderGivesThem) {
  // Blanks around keys and values are dropped, and keys match in any letter case. Only the first
  // '=' splits a line, so "НАЗВАНИЕ=a=b" gives the title "a=b". A line without '=', such as
  // "размер", leaves its field empty.
  loadText(settings() + "[1]\r\n" +
           w(" имя = D \r\nНАЗВАНИЕ=a=b\r\nБит/пиксель=24\r\nДекодер= XVID \r\nразмер\r\n"));
  ASSERT_EQ(films(catalog).size(), 1u);
  const AviInfoData& f = *catalog.tree().first()->firstChild()->record();
  EXPECT_EQ(f.DiscName, "D");
  EXPECT_EQ(f.Title, "a=b");
  EXPECT_EQ(f.Bpp, "");  // written with the Cyrillic letter: another key
  EXPECT_EQ(f.FourCC, "XVID");
  EXPECT_EQ(f.FileSize, "");
}

TEST_F(Fixture, SaveRenumbersFilmsGroupedByDisc) {
  loadText(settings() + section("1", "A", "a1") + section("2", "B", "b1") +
           section("3", "A", "a2"));
  save("out.ini");
  const std::string out = readFile(dir.path("out.ini"));
  // The discs are written one after the other, so a2 moves from number 3 to 2 and b1 from 2 to 3.
  // Positions in the text show it: a2 stands before "[3]" and b1 after it.
  EXPECT_LT(out.find(w("Название=a2")), out.find("[3]"));
  EXPECT_GT(out.find(w("Название=b1")), out.find("[3]"));
}

TEST_F(Fixture, ZeroBytesAndLineBreaksInFilmTextsNeverCostFilms) {
  AviInfoData f;
  f.DiscName = "D";
  f.Title = "raw";
  // A zero byte in the file would end the readable text at this film and cost all those after it.
  // The fields must therefore come back empty, with the later films still there.
  f.FourCC = std::string(4, '\0');
  f.VideoCodec = std::string(4, '\0');
  catalog.CurrentData = f;
  catalog.AddToData(catalog.CurrentData);
  // Each line break character comes back as one blank, so "B\r\nC" has two between its letters. A
  // break written as it is would let "next\n[1]" open a second section [1].
  for (const char* title : {"next\n[1]", "B\r\nC", "last"}) {
    f.Title = title;
    f.FourCC = "XVID";
    catalog.CurrentData = f;
    catalog.AddToData(catalog.CurrentData);
  }
  save("films.pkb");
  load("films.pkb");
  EXPECT_EQ(films(catalog), (std::vector<std::string>{"D/raw", "D/next [1]", "D/B  C", "D/last"}));
  EXPECT_EQ(catalog.tree().first()->firstChild()->record()->FourCC, "");
  EXPECT_EQ(catalog.tree().first()->firstChild()->record()->VideoCodec, "");
}

TEST_F(Fixture, AMissingFileEmptiesTheTreeAndTouchesNothingElse) {
  copyIn("sample_catalog.ini", "films.ini");
  load("films.ini");
  ASSERT_FALSE(films(catalog).empty());
  const Options before = options;
  // A missing file is reported through found and not by an exception, whichever extension was
  // asked for.
  for (const char* name : {"nothing.pkb", "nothing.ini"}) {
    const LoadResult r = load(name);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(films(catalog).empty());
    EXPECT_EQ(options, before);
  }
  EXPECT_EQ(dir.names(), Names{"films.ini"});
}

TEST_F(Fixture, LoadingWritesNothing) {
  copyIn("sample_catalog.pkb", "films.pkb");
  copyIn("sample_catalog.ini", "films.ini");
  load("films.pkb");
  load("films.ini");
  EXPECT_EQ(dir.names(), (Names{"films.ini", "films.pkb"}));
  EXPECT_EQ(films(catalog).size(), 5u);
}

TEST_F(Fixture, ALeftoverStagingFileIsReadAndGoesOnlyWithTheSaveThatReplacesIt) {
  copyIn("sample_catalog.ini", "films.pkb.tmp");
  // Only films.pkb.tmp exists, so the load of films.pkb falls back on it and says so through
  // staging. Its content is plain catalog text, which must be readable under this name too.
  const LoadResult r = load("films.pkb");
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.staging);
  EXPECT_EQ(films(catalog).size(), 5u);
  EXPECT_EQ(dir.names(), Names{"films.pkb.tmp"});  // quitting without a save loses nothing

  save("other.ini");  // another catalog: the staging file still stands for films.pkb
  EXPECT_EQ(dir.names(), (Names{"films.pkb.tmp", "other.ini", "other.pkb"}));
  // Now films.pkb itself is written, so the staging file that stood in for it is no longer needed
  // and goes.
  save("films.pkb");
  EXPECT_EQ(dir.names(), (Names{"films.pkb", "other.ini", "other.pkb"}));
  EXPECT_EQ(UnpackText(readFile(dir.path("films.pkb"))).text.str(),
            readFile(dataFile("store/sample_catalog.ini")));
}

TEST_F(Fixture, AStagingFilePutThereAfterTheLoadIsLeftAlone) {
  copyIn("sample_catalog.ini", "films.pkb.tmp");
  load("films.pkb");
  // Removing the file and writing another puts different content under the same name. The save may
  // only remove the staging file it read, so the name alone is not enough to decide.
  std::filesystem::remove(dir.path("films.pkb.tmp"));
  writeFile(dir.path("films.pkb.tmp"), "someone else's");
  save("films.pkb");
  EXPECT_EQ(readFile(dir.path("films.pkb.tmp")), "someone else's");
}

class DamagedCatalog : public Fixture, public testing::WithParamInterface<const char*> {};

TEST_P(DamagedCatalog, IsReadInPartAndKeptAsBackupByTheNextSave) {
  copyIn(GetParam(), "films.pkb");
  const std::string damaged = readFile(dir.path("films.pkb"));
  const LoadResult r = load("films.pkb");
  EXPECT_TRUE(r.found);
  EXPECT_TRUE(r.partial);
  EXPECT_FALSE(r.problem.empty());

  // The target is the path that was read in part, so the old file must be set aside before the new
  // one takes its place.
  const SaveResult s = save("films.pkb");
  EXPECT_EQ(s.backups, std::vector<std::string>{dir.path("films.pkb.bak")});
  // The backup holds the damaged bytes themselves, not a repacked form of the films that could be
  // read.
  EXPECT_EQ(readFile(dir.path("films.pkb.bak")), damaged);
  EXPECT_TRUE(UnpackText(readFile(dir.path("films.pkb"))).complete);

  // The new file is whole: a further save keeps no second backup.
  EXPECT_FALSE(load("films.pkb").partial);
  EXPECT_TRUE(save("films.pkb").backups.empty());
  EXPECT_EQ(dir.names(), (Names{"films.pkb", "films.pkb.bak"}));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedCatalog,
                         testing::Values("cut_short.pkb", "trailing_garbage.pkb",
                                         "damaged_stream.pkb"),
                         [](const auto& info) {
                           // A test name may hold only letters, digits and underscores, so it is
                           // cut at the dot: "cut_short.pkb" gives "cut_short".
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// A ".pkb" whose stream yields no catalog text at all is no catalog: it is not opened, and
// nothing is saved over it.
TEST_F(Fixture, APkbThatYieldsNoCatalogTextIsRefused) {
  for (const char* name : {"not_zlib.pkb", "preset_dictionary.pkb"}) {
    copyIn(name, "films.pkb");
    const std::string before = readFile(dir.path("films.pkb"));
    EXPECT_THROW(load("films.pkb"), NotCatalogError) << name;
    // The save refuses as well, although nothing was loaded from this path. It does not fall back
    // on a backup here: the file and the folder stay as they were.
    EXPECT_THROW(save("films.pkb"), NotCatalogError) << name;
    EXPECT_EQ(readFile(dir.path("films.pkb")), before) << name;
    EXPECT_EQ(dir.names(), Names{"films.pkb"}) << name;
  }
}

TEST_F(Fixture, TrailingBytesAfterTheStreamKeepEveryFilm) {
  copyIn("trailing_garbage.pkb", "films.pkb");
  // The load is partial although no film is lost, so partial alone does not mean that films are
  // missing.
  EXPECT_TRUE(load("films.pkb").partial);
  EXPECT_EQ(films(catalog).size(), 5u);
}

TEST_F(Fixture, AnEarlierBackupIsNeverOverwritten) {
  copyIn("cut_short.pkb", "films.pkb");
  // The first backup name is already taken, so the save has to move on to films.pkb.bak.1.
  writeFile(dir.path("films.pkb.bak"), "first backup");
  load("films.pkb");
  EXPECT_EQ(save("films.pkb").backups, std::vector<std::string>{dir.path("films.pkb.bak.1")});
  EXPECT_EQ(readFile(dir.path("films.pkb.bak")), "first backup");
}

TEST_F(Fixture, ADamagedCatalogSavedElsewhereIsNotTouched) {
  copyIn("cut_short.pkb", "films.pkb");
  load("films.pkb");
  // This save writes other.ini and other.pkb, so films.pkb is not replaced and needs no backup.
  // The store must still remember it as read in part for the save as films.ini below.
  EXPECT_TRUE(save("other.ini").backups.empty());
  EXPECT_EQ(dir.names(), (Names{"films.pkb", "other.ini", "other.pkb"}));
  // A save as films.ini does replace films.pkb.
  EXPECT_EQ(save("films.ini").backups, std::vector<std::string>{dir.path("films.pkb.bak")});
}

TEST_F(Fixture, TextCutByAZeroByteIsReadInPartAndKept) {
  // What older catalogs hold when a film's FourCC was four zero bytes.
  const std::string text = settings() + section("1", "D", "a") + w("Декодер=") +
                           std::string(4, '\0') + "\r\n" + section("2", "D", "b");
  // Reading ends at the zero byte: film 1 is kept, section [2] behind it is not read, and the load
  // is partial.
  writeFile(dir.path("films.ini"), text);
  const LoadResult r = load("films.ini");
  EXPECT_TRUE(r.partial);
  EXPECT_EQ(films(catalog), std::vector<std::string>{"D/a"});
  save("films.ini");
  EXPECT_EQ(readFile(dir.path("films.ini.bak")), text);
}

TEST_F(Fixture, AFileThatIsNoCatalogIsRefusedAndNeverSavedOver) {
  writeFile(dir.path("notes.txt"), "shopping list\nmilk\n");
  // A film is filed first to show that a refused load leaves the open catalog alone, unlike a load
  // of a missing file, which empties the tree.
  catalog.CurrentData.DiscName = "D";
  catalog.CurrentData.Title = "kept";
  catalog.AddToData(catalog.CurrentData);
  EXPECT_THROW(load("notes.txt"), NotCatalogError);
  EXPECT_EQ(films(catalog).size(), 1u);  // what was open stays
  EXPECT_THROW(save("notes.txt"), NotCatalogError);
  EXPECT_EQ(readFile(dir.path("notes.txt")), "shopping list\nmilk\n");

  // An empty file is an empty catalog, nothing to warn about.
  writeFile(dir.path("empty.ini"), "");
  EXPECT_FALSE(load("empty.ini").partial);
}

TEST_F(Fixture, AFolderIsNoCatalog) {
  std::filesystem::create_directory(dir.path("films.pkb"));
  std::filesystem::create_directory(dir.path("films.ini"));
  // A folder in the catalog's place is an error; it must not pass for a missing file, which would
  // only return found as false.
  EXPECT_THROW(load("films.pkb"), StoreError);
  EXPECT_THROW(load("films.ini"), StoreError);
}

TEST_F(Fixture, AnUnreadableCatalogFailsToLoadAndIsKeptBySave) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root reads every file";
  copyIn("sample_catalog.pkb", "films.pkb");
  std::filesystem::permissions(dir.path("films.pkb"), std::filesystem::perms::none);
  EXPECT_THROW(load("films.pkb"), StoreError);
  // The old file cannot be read and so cannot be judged. The save goes ahead but keeps it as a
  // backup, where content known to be no catalog would make it refuse.
  save("films.pkb");
  EXPECT_TRUE(std::filesystem::exists(dir.path("films.pkb.bak")));
}

TEST_F(Fixture, AnInflateBombIsRefused) {
  // Three MiB of blanks pack into a small file but unfold far past the 1 MiB limit set next.
  writeFile(dir.path("bomb.pkb"), PackText(settings() + std::string(3u << 20, ' ')));
  store.setInflateLimit(1u << 20);
  try {
    load("bomb.pkb");
    FAIL() << "no error";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("МиБ"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(films(catalog).empty());
  // The file may still be a real catalog that is merely too large, so the save keeps it as a
  // backup.
  save("bomb.pkb");
  EXPECT_TRUE(std::filesystem::exists(dir.path("bomb.pkb.bak")));
}

TEST_F(Fixture, AFailedSaveLeavesTheEarlierCatalogAndNoStrayFiles) {
  copyIn("sample_catalog.pkb", "films.pkb");
  load("films.pkb");
  const std::string before = readFile(dir.path("films.pkb"));
  // The film count makes the new catalog outgrow the old file even when packed, and the factor
  // varies the digits so that the titles compress less well. The largest product, 1999 * 7919 =
  // 15830081, fits an int.
  for (int i = 0; i < 2000; ++i) {
    catalog.CurrentData.Title = "film " + std::to_string(i * 7919);
    catalog.AddToData(catalog.CurrentData);
  }
  // A disk that fills up: the file may not grow beyond the old catalog's size.
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Only the soft limit is lowered; with the hard limit untouched, the process may raise it again
  // afterwards.
  small.rlim_cur = before.size();
  // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that the store can report.
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  // EXPECT and not ASSERT, so that the limit and the handler, which hold for the whole process,
  // are restored even when this check fails.
  EXPECT_THROW(save("films.pkb"), StoreError);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  // The old bytes are intact and no staging or backup file remains, so a failed save can simply be
  // tried again.
  EXPECT_EQ(readFile(dir.path("films.pkb")), before);
  EXPECT_EQ(dir.names(), Names{"films.pkb"});
}

TEST_F(Fixture, SavingIntoAFolderOrAMissingFolderFails) {
  std::filesystem::create_directory(dir.path("films.pkb"));
  EXPECT_THROW(save("films.pkb"), StoreError);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("films.pkb")));
  EXPECT_THROW(save("missing/films.pkb"), StoreError);
  // The listing shows that the save neither created the missing folder nor left a staging file
  // beside films.pkb.
  EXPECT_EQ(dir.names(), Names{"films.pkb"});
}

}  // namespace
}  // namespace kestrova

// What add and scan learn of a film from the files beside it reaches the catalog file and
// comes back from it; probe shows it and keeps its own title.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "catalog/film_fields.h"
#include "cli_run.h"
#include "probe/avi_bytes.h"
#include "store/catalog_store.h"
#include "subcommands.h"
#include "test_support.h"

namespace kestrova::cli {
namespace {

namespace fs = std::filesystem;
using test::AviHeader;
using test::CliRun;
using test::runCliInProcess;
using test::TempDir;
using test::w;

// Two genres, two actors, a rating with two decimals and a plot broken over two lines: each has to
// be joined, rounded or straightened before it equals the texts in stalker().
constexpr std::string_view kStalkerNfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<movie>
  <title>Сталкер</title>
  <originaltitle>Stalker</originaltitle>
  <year>1979</year>
  <genre>Фантастика</genre><genre>Драма</genre>
  <director>Андрей Тарковский</director>
  <actor><name>Александр Кайдановский</name></actor>
  <actor><name>Анатолий Солоницын</name></actor>
  <country>СССР</country>
  <ratings><rating name="imdb" default="true" max="10"><value>8.07</value></rating></ratings>
  <plot>Где-то в России
есть Зона.</plot>
</movie>
)";

// What the NFO above must become: several values joined by a comma and a space, 8.07 rounded to
// 8.1, and the line break in the plot turned into one space. The title is not among these texts,
// so each test checks it separately.
AboutTexts stalker() {
  AboutTexts a;
  a.Year = "1979";
  a.OriginalTitle = "Stalker";
  a.Genre = w("Фантастика, Драма");
  a.Director = w("Андрей Тарковский");
  a.Cast = w("Александр Кайдановский, Анатолий Солоницын");
  a.Country = w("СССР");
  a.Rating = "8.1";
  a.Plot = w("Где-то в России есть Зона.");
  return a;
}

// Gives each test a fresh folder with the same small disc and a catalog path where no file exists
// yet. The tests run a command on them and then read the saved catalog back through films().
class FilmSourcesCommandTest : public ::testing::Test {
 protected:
  // A disc of three films: one with an NFO of its own, one with a year in its name, one
  // with neither.
  void SetUp() override {
    fs::create_directories(dir.path() / "DISC");
    // The frame counts make the three headers differ from one another. They also set the running
    // time: 4000 frames are shown by probe as 0:2:40, which is 160 seconds at 25 frames a second.
    AviHeader other;
    other.frameCount = 3000;
    AviHeader third;
    third.frameCount = 4000;
    dir.write("DISC/stalker.xvid.avi", AviHeader{}.bytes());
    // The NFO has the film's name with only the extension changed, and that ties it to this film
    // and not to the other two in the folder.
    dir.write("DISC/stalker.xvid.nfo", kStalkerNfo);
    dir.write("DISC/Solaris.1972.DVDRip.avi", other.bytes());
    dir.write("DISC/Mirror.avi", third.bytes());
  }

  // The films of the saved catalog by title, and the catalog's bytes.
  std::map<std::string, AviInfoData> films(std::string* bytes = nullptr) {
    CatalogStore store;
    Catalog c;
    Options o;
    store.LoadData(catalog, c, o);
    std::map<std::string, AviInfoData> out;
    // Discs are the top level of the tree and films their children. Each record is copied into the
    // map, which therefore outlives the catalog loaded here. Two films with the same title would
    // leave one entry, so a test that counts entries relies on the titles being different.
    for (int i = 0; i < c.tree().topLevelCount(); ++i) {
      const Node* disc = c.tree().topLevel(i);
      for (int j = 0; j < disc->childCount(); ++j)
        out[cp1251ToUtf8(disc->child(j)->text())] = *disc->child(j)->record();
    }
    if (bytes) {
      // Written back unchanged, the file is the same byte for byte.
      const std::string again = dir.path("again.pkb");
      // Saved under another name, so that the catalog written by the command stays as it was and
      // the caller can compare the two files.
      store.SaveData(again, c, o);
      *bytes = test::readFile(again);
    }
    return out;
  }

  TempDir dir;
  // Has to be declared after dir, because members are initialised in the order of declaration and
  // this one asks dir for its path.
  const std::string catalog = dir.path("films.pkb");
};

TEST_F(FilmSourcesCommandTest, ScanFilesTheNfosTitleAndWhatIsKnownIntoTheCatalog) {
  // The dry run goes first and must already show the title from the NFO, so that what the user is
  // shown agrees with what the real run files.
  const CliRun dry = runCliInProcess(
      {"scan", catalog, (dir.path() / "DISC").string(), "--quality", "q", "--dry-run"});
  EXPECT_NE(dry.out.find("[x]  Сталкер "), std::string::npos) << dry.out;

  const CliRun r =
      runCliInProcess({"scan", catalog, (dir.path() / "DISC").string(), "--quality", "q"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  std::string reread;
  const auto saved = films(&reread);
  // These are ASSERTs because at() below throws when a title is missing.
  ASSERT_EQ(saved.size(), 3u);
  ASSERT_TRUE(saved.count("Сталкер"));
  EXPECT_EQ(aboutTextsOf(saved.at("Сталкер")), stalker());
  // Only the year is drawn from the file name. The title stays the whole name without its
  // extension, year and all, which is the key used on the next line.
  AboutTexts solaris;
  solaris.Year = "1972";
  EXPECT_EQ(aboutTextsOf(saved.at("Solaris.1972.DVDRip")), solaris);
  EXPECT_EQ(aboutTextsOf(saved.at("Mirror")), AboutTexts{});
  // Loading and saving again must lose nothing and reorder nothing, the new texts included.
  EXPECT_EQ(reread, test::readFile(catalog));
}

TEST_F(FilmSourcesCommandTest, AddTakesTheNfosTitleUnlessOneIsGiven) {
  const std::string film = (dir.path() / "DISC/stalker.xvid.avi").string();
  const CliRun r =
      runCliInProcess({"add", catalog, film, "--disc", "D", "--quality", "q", "--type", "CD"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out.find("добавлен «Сталкер»"), std::string::npos) << r.out;
  std::string reread;
  auto saved = films(&reread);
  ASSERT_TRUE(saved.count("Сталкер"));
  EXPECT_EQ(aboutTextsOf(saved.at("Сталкер")), stalker());
  EXPECT_EQ(reread, test::readFile(catalog));

  // A film already filed is not added a second time, so the second half of the test needs to start
  // without the catalog.
  fs::remove(catalog);
  const CliRun own = runCliInProcess(
      {"add", catalog, film, "--disc", "D", "--quality", "q", "--type", "CD", "--title", "Свой"});
  ASSERT_EQ(own.code, kExitOk) << own.err;
  saved = films();
  ASSERT_TRUE(saved.count("Свой"));
  // A title given by hand replaces only the title; year, cast and the rest still come from the
  // NFO.
  EXPECT_EQ(aboutTextsOf(saved.at("Свой")), stalker());
}

TEST_F(FilmSourcesCommandTest, ProbeShowsWhatIsKnownAndKeepsItsTitle) {
  const std::string film = (dir.path() / "DISC/stalker.xvid.avi").string();
  const std::string plain = (dir.path() / "DISC/Mirror.avi").string();
  // Two films in one run show both layouts, the one with texts from an NFO and the one without,
  // and the empty line between them.
  const CliRun text = runCliInProcess({"probe", film, plain});
  ASSERT_EQ(text.code, kExitOk) << text.err;
  // The width of the label column is worked out for each film. The longest label of the first has
  // 22 characters with its colon, the longest of Mirror 18, so the values start four places
  // further left there. The figures hang together too: 36567 kbps over 640 x 272 pixels, 25 times
  // a second, is 8.402 bits per pixel.
  EXPECT_EQ(text.out, film +
                          "\n"
                          "  Название:              stalker.xvid\n"
                          "  Размер файла:          700 МБ\n"
                          "  Продолжительность:     1:45:0\n"
                          "  Разрешение:            640x272\n"
                          "  Декодер (FourCC):      XVID\n"
                          "  Видео кодек:           XVID\n"
                          "  Битрейт видео:         799 kbps\n"
                          "  Аудио кодек:           MPEG-1 Layer 3\n"
                          "  Битрейт аудио:         128 kbps\n"
                          "  Бит/пиксель:           0.183\n"
                          "  Год:                   1979\n"
                          "  Оригинальное название: Stalker\n"
                          "  Жанр:                  Фантастика, Драма\n"
                          "  Режиссёр:              Андрей Тарковский\n"
                          "  В ролях:               Александр Кайдановский, Анатолий Солоницын\n"
                          "  Страна:                СССР\n"
                          "  Оценка:                8.1\n"
                          "  Описание:              Где-то в России есть Зона.\n"
                          "\n" +
                          plain +
                          "\n"
                          // A film with nothing known keeps the rows and widths of before.
                          "  Название:          Mirror\n"
                          "  Размер файла:      700 МБ\n"
                          "  Продолжительность: 0:2:40\n"
                          "  Разрешение:        640x272\n"
                          "  Декодер (FourCC):  XVID\n"
                          "  Видео кодек:       XVID\n"
                          "  Битрейт видео:     36567 kbps\n"
                          "  Аудио кодек:       MPEG-1 Layer 3\n"
                          "  Битрейт аудио:     128 kbps\n"
                          "  Бит/пиксель:       8.402\n");

  const CliRun json = runCliInProcess({"probe", "--json", film});
  ASSERT_EQ(json.code, kExitOk) << json.err;
  // Probe describes the file itself, so the title comes from the file name even though the NFO
  // beside it offers another.
  EXPECT_NE(json.out.find("\"Title\":\"stalker.xvid\","), std::string::npos) << json.out;
  // Matched as one unbroken run up to the closing brace, which fixes the order of the fields and
  // shows that nothing follows the plot. 6300 seconds is the 1:45:0 of the text form.
  EXPECT_NE(json.out.find(",\"DurationSeconds\":6300,\"Year\":\"1979\","
                          "\"OriginalTitle\":\"Stalker\",\"Genre\":\"Фантастика, Драма\","
                          "\"Director\":\"Андрей Тарковский\","
                          "\"Cast\":\"Александр Кайдановский, Анатолий Солоницын\","
                          "\"Country\":\"СССР\",\"Rating\":\"8.1\","
                          "\"Plot\":\"Где-то в России есть Зона.\"}\n"),
            std::string::npos)
      << json.out;
  // Fields that hold nothing are left out.
  const CliRun solaris =
      runCliInProcess({"probe", "--json", (dir.path() / "DISC/Solaris.1972.DVDRip.avi").string()});
  // The brace straight after the year shows that no later field was written, not even an empty
  // one.
  EXPECT_NE(solaris.out.find(",\"Year\":\"1972\"}"), std::string::npos) << solaris.out;
  EXPECT_EQ(solaris.out.find("\"Genre\""), std::string::npos) << solaris.out;
}

}  // namespace
}  // namespace kestrova::cli

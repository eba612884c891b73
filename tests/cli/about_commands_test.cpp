/*
 * Runs the set, find, stats and list commands in process against a catalog file holding four films
 * on two discs. The fixture builds that catalog in memory and saves it to a temporary directory
 * before each test; the commands then get only its path. Results are judged by exit code, by the
 * printed text, and for set also by reading the file back or comparing its bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "cli/cli_run.h"
#include "store/catalog_store.h"
#include "subcommands.h"
#include "temp_dir.h"
#include "test_support.h"

// What a collector knows about a film from the command line: `set` gives it, `find --in`
// looks in it, `stats` counts by it, and `list --json` shows it.

namespace kestrova::cli {
namespace {

using test::CliRun;
using test::readFile;
using test::TempDir;
using test::w;

CliRun run(const Args& args) {
  return test::runCliInProcess(args);
}

AviInfoData film(const char* disc, const char* title, const char* year, const char* genre,
                 const char* director) {
  AviInfoData f;
  f.DiscName = w(disc);
  f.DiscType = "DVD";
  f.Title = w(title);
  f.Quality = "DVD Rip";
  f.FileSize = "700 MB";
  f.Duration = "1:40:00";
  AboutTexts about;
  about.Year = year;
  about.Genre = w(genre);
  about.Director = w(director);
  // The descriptive texts are set together through one call, apart from the plain members above.
  setAboutTexts(f, about);
  return f;
}

// The four films are chosen for the counts below: two share a decade, three share a genre, and one
// has neither year nor genre nor director.
class AboutCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& f : {
             film("Тарковский", "Сталкер", "1979", "Драма, Фантастика", "Андрей Тарковский"),
             film("Тарковский", "Солярис", "1972", "Фантастика", "Андрей Тарковский"),
             film("Разное", "Матрица", "1999", "Фантастика, Боевик", "Вачовски"),
             film("Разное", "Без года", "", "", ""),
         }) {
      catalog_.CurrentData = f;
      catalog_.AddToData(f);
    }
    CatalogStore().SaveData(path_, catalog_, Options{});
  }

  // Reads the catalog from disk again, so a test sees what the command saved and not the copy in
  // catalog_. Returns the first film whose text matches the title exactly.
  AviInfoData loaded(const char* title) {
    Catalog c;
    Options o;
    CatalogStore().LoadData(path_, c, o);
    for (const Node* n = c.tree().first(); n; n = n->next()) {
      if (n->record() && n->text() == w(title))
        return *n->record();
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so an empty film is returned for
    // the caller's checks.
    ADD_FAILURE() << "no film " << title;
    return {};
  }

  TempDir dir_;
  // Must stay below dir_: members are initialised in the order they are declared, and this one
  // calls dir_.
  std::string path_ = dir_.path("films.pkb");
  Catalog catalog_;
};

TEST_F(AboutCommands, SetGivesAndClearsAFilmsTexts) {
  // The disc and film are typed in another letter case than they are stored, and must still be
  // found.
  const CliRun r = run({"set", path_, "--disc", "тарковский", "--film", "СТАЛКЕР", "Rating=8,15",
                        "Country=СССР", "Notes=подарок", "Genre=", "Plot=Зона исполняет желания"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  EXPECT_NE(r.out.find("«Сталкер» на диске «Тарковский» изменён"), std::string::npos) << r.out;
  const AviInfoData f = loaded("Сталкер");
  const AboutTexts& about = f.about();
  // The comma is taken as a decimal point and the value is rounded to one decimal: 8,15 becomes
  // 8.2.
  EXPECT_EQ(about.Rating, "8.2");
  EXPECT_EQ(about.Country, w("СССР"));
  EXPECT_EQ(about.Notes, w("подарок"));
  // A field given with nothing after the equals sign is cleared, unlike one that is not named.
  EXPECT_EQ(about.Genre, "");
  EXPECT_EQ(about.Plot, w("Зона исполняет желания"));
  EXPECT_EQ(about.Year, "1979");  // not named, not changed
  EXPECT_EQ(about.Director, w("Андрей Тарковский"));
}

TEST_F(AboutCommands, SetRefusesAndLeavesTheCatalogAsItWas) {
  const std::string before = readFile(path_);
  // Two kinds of refusal are told apart: a disc, film or catalog file that is not there ends in
  // kExitFailure, while a malformed or incomplete command line ends in kExitUsage.
  const struct {
    Args args;
    int code;
    const char* says;
  } cases[] = {
      {{"set", path_, "--disc", "Нет такого", "--film", "Сталкер", "Year=1980"},
       kExitFailure,
       "нет диска «Нет такого»"},
      {{"set", path_, "--disc", "Тарковский", "--film", "Зеркало", "Year=1975"},
       kExitFailure,
       "нет фильма «Зеркало»"},
      {{"set", path_, "--disc", "Тарковский", "--film", "Сталкер", "Rating=11"},
       kExitUsage,
       "оценка — число от 0 до 10"},
      {{"set", path_, "--disc", "Тарковский", "--film", "Сталкер", "Year=семьдесят девятый"},
       kExitUsage,
       "год — четыре цифры"},
      {{"set", path_, "--disc", "Тарковский", "--film", "Сталкер", "Title=Другое"},
       kExitUsage,
       "нужно ПОЛЕ=ЗНАЧЕНИЕ, поля: Year, OriginalTitle"},
      {{"set", path_, "--disc", "Тарковский", "--film", "Сталкер", "Year"},
       kExitUsage,
       "нужно ПОЛЕ=ЗНАЧЕНИЕ"},
      {{"set", path_, "--disc", "Тарковский", "--film", "Сталкер", "Notes=a\tb"},
       kExitUsage,
       "управляющий символ"},
      {{"set", path_, "--disc", "Тарковский", "--film", "Сталкер", "Notes=日本"},
       kExitUsage,
       "Windows-1251"},
      {{"set", path_, "--film", "Сталкер", "Year=1979"}, kExitUsage, "--disc"},
      {{"set", path_, "--disc", "Тарковский", "--film", "Сталкер"}, kExitUsage, "ПОЛЕ=ЗНАЧЕНИЕ"},
      {{"set", dir_.path("missing.pkb"), "--disc", "Тарковский", "--film", "Сталкер", "Year=1979"},
       kExitFailure,
       "missing.pkb"},
  };
  for (const auto& c : cases) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.says << "\n" << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Comparing the bytes also catches a file that was saved again with the same films but a
    // different layout.
    EXPECT_EQ(readFile(path_), before) << c.says;
  }
  // A failed set must not leave a new catalog behind under the mistyped path.
  EXPECT_FALSE(std::filesystem::exists(dir_.path("missing.pkb")));
}

TEST_F(AboutCommands, FindInFieldsNamesWhereItFound) {
  // Field names are accepted in either letter case. Only the director holds the word here, so the
  // output names that field and not Cast.
  const CliRun r = run({"find", path_, "тарковский", "--in", "director,Cast"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // The films come in the order they were added; by name, Солярис would be first.
  EXPECT_EQ(r.out,
            "Тарковский / Сталкер — Режиссёр: Андрей Тарковский\n"
            "Тарковский / Солярис — Режиссёр: Андрей Тарковский\n");
  // Without --in, names alone, as ever: the disc is found, its films are not.
  EXPECT_EQ(run({"find", path_, "тарковский"}).out, "Тарковский\n");
  EXPECT_EQ(run({"find", path_, "боевик", "--in", "Title,Genre"}).out,
            "Разное / Матрица — Жанр: Фантастика, Боевик\n");
  // The name is there as a director, but only the cast is searched, so nothing is found and the
  // exit code is 1.
  EXPECT_EQ(run({"find", path_, "Вачовски", "--in", "Cast"}).code, 1);
  // One unknown name refuses the whole command, even though Director beside it is valid.
  const CliRun wrong = run({"find", path_, "x", "--in", "Director,Budget"});
  EXPECT_EQ(wrong.code, kExitUsage);
  EXPECT_NE(wrong.err.find("нет поля «Budget»"), std::string::npos) << wrong.err;
}

TEST_F(AboutCommands, StatsCountByDecadeAndGenre) {
  const CliRun text = run({"stats", path_});
  EXPECT_EQ(text.code, kExitOk) << text.err;
  // 1979 and 1972 fall into one decade: 2 films of 700 MB are 1400 MB, and 1400 / 1024 gives 1.37
  // ГБ. The film without a year gets a line of its own instead of being dropped.
  EXPECT_NE(text.out.find("\nПо десятилетиям:\n"
                          "  1970-е — дисков 1, фильмов 2, 1.37 ГБ\n"
                          "  1990-е — дисков 1, фильмов 1, 0.68 ГБ\n"
                          "  (не указано) — дисков 1, фильмов 1, 0.68 ГБ\n"),
            std::string::npos)
      << text.out;
  // A film counts under each genre in its comma-separated list, so Сталкер, Солярис and Матрица
  // add up to 3 films on 2 discs, 2100 MB or 2.05 ГБ.
  EXPECT_NE(text.out.find("\nПо жанрам:\n"
                          "  Фантастика — дисков 2, фильмов 3, 2.05 ГБ\n"),
            std::string::npos)
      << text.out;
  const CliRun json = run({"stats", "--json", path_});
  // JSON gives the sizes as whole megabytes, where the text output shows ГБ.
  EXPECT_NE(json.out.find(R"("byDecade":[{"name":"1970-е","discs":1,"films":2,"sizeMb":1400},)"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(R"({"name":"Драма","discs":1,"films":1,"sizeMb":700})"),
            std::string::npos)
      << json.out;
}

TEST_F(AboutCommands, ListAsJsonCarriesTheTextsAFilmHas) {
  const CliRun r = run({"list", "--json", path_});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // Year follows Bpp directly and the object closes after Director, so texts the film lacks, such
  // as the rating, are left out.
  EXPECT_NE(
      r.out.find(
          R"("Bpp":"","Year":"1979","Genre":"Драма, Фантастика","Director":"Андрей Тарковский"})"),
      std::string::npos)
      << r.out;
  // A film with no descriptive texts ends at Bpp. The file texts differ: they are written even
  // when empty.
  EXPECT_NE(
      r.out.find(
          R"("Title":"Без года","Quality":"DVD Rip","FileSize":"700 MB","Duration":"1:40:00","FrameSize":"","FourCC":"","VideoCodec":"","VideoBitrate":"","AudioCodec":"","AudioBitrate":"","Bpp":""})"),
      std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace kestrova::cli

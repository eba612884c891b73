// What kestrova-cli replaces and what it keeps: reports never take a catalog's place, a
// ".pkb" written beside a text keeps another catalog of that name, and a catalog read only
// in part says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "store/catalog_store.h"
#include "store/pkb_codec.h"
#include "subcommands.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova::cli {
namespace {

using test::readFile;
using test::TempDir;
using test::w;
using test::writeFile;
using testing::HasSubstr;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(const Args& args) {
  std::ostringstream out, err;
  std::istringstream in;
  CliIo io{out, err, in};
  const int status = runCli(args, io);
  return {status, out.str(), err.str()};
}

std::string catalogText(const char* title) {
  return w(std::string("[Общие]\r\n[1]\r\nИмя=Диск\r\nНазвание=") + title + "\r\n");
}

TEST(CatalogFiles, AReportRefusesToReplaceAnyCatalogAndReplacesOtherFiles) {
  TempDir dir;
  writeFile(dir.path("a.pkb"), PackText(catalogText("А")));
  writeFile(dir.path("b.pkb"), PackText(catalogText("Б")));
  writeFile(dir.path("b.ini"), catalogText("Б"));
  writeFile(dir.path("a.pkb.tmp"), catalogText("А"));
  writeFile(dir.path("plain.pkb"), catalogText("В"));  // no load takes it, yet a catalog text
  writeFile(dir.path("notes.txt"), "old notes");
  for (const char* target : {"b.pkb", "b.ini", "a.pkb.tmp", "plain.pkb"}) {
    const std::string before = readFile(dir.path(target));
    const Outcome r = run({"report", dir.path("a.pkb"), dir.path(target), "--txt"});
    EXPECT_NE(r.status, 0) << target;
    EXPECT_THAT(r.err, HasSubstr("это файл каталога")) << target;
    EXPECT_EQ(readFile(dir.path(target)), before) << target;
  }
  EXPECT_EQ(run({"report", dir.path("a.pkb"), dir.path("notes.txt")}).status, 0);
  EXPECT_THAT(readFile(dir.path("notes.txt")), HasSubstr("[" + w("Диск") + "]"));
}

TEST(CatalogFiles, ConvertKeepsAnotherCatalogUnderThePackedName) {
  TempDir dir;
  writeFile(dir.path("a.pkb"), PackText(catalogText("А")));
  const std::string unrelated = PackText(catalogText("Чужой"));
  writeFile(dir.path("export.pkb"), unrelated);

  const Outcome first = run({"convert", dir.path("a.pkb"), dir.path("export.txt")});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_THAT(first.err, HasSubstr("прежний файл сохранён как «" + dir.path("export.pkb.bak")));
  EXPECT_EQ(readFile(dir.path("export.pkb.bak")), unrelated);
  // The ".pkb" it wrote itself holds the same catalog as the text: no second backup.
  const Outcome again = run({"convert", dir.path("a.pkb"), dir.path("export.txt")});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
}

TEST(CatalogFiles, ACatalogReadOnlyInPartSaysSoAndIsKeptBeforeASave) {
  TempDir dir;
  const std::string gap =
      w("[Общие]\r\n[1]\r\nИмя=Д\r\nНазвание=Один\r\n[2]\r\nИмя=Д\r\nНазвание=Два\r\n"
        "[4]\r\nИмя=Д\r\nНазвание=Четыре\r\n");
  writeFile(dir.path("gap.ini"), gap);
  const Outcome listed = run({"list", dir.path("gap.ini")});
  EXPECT_EQ(listed.status, 1);
  EXPECT_THAT(listed.err, HasSubstr("прочитан не полностью"));
  EXPECT_THAT(listed.err, HasSubstr("пропущен номер 3"));
  // add leaves it alone; sort saves what it read, having kept the file whole.
  EXPECT_NE(run({"add", dir.path("gap.ini"), "--disc", "Д", "--quality", "TS", "--type", "CD",
                 KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi"})
                .status,
            0);
  EXPECT_EQ(readFile(dir.path("gap.ini")), gap);
  const Outcome sorted = run({"sort", dir.path("gap.ini")});
  EXPECT_NE(sorted.status, 0);
  EXPECT_THAT(sorted.err, HasSubstr("прежний файл сохранён как «" + dir.path("gap.ini.bak")));
  EXPECT_EQ(readFile(dir.path("gap.ini.bak")), gap);
}

// A ".pkb" of a few kilobytes that inflates to a title of megabytes: every command that reads
// it says it was read in part, and shows the film with its title cut.
TEST(CatalogFiles, AFilmTextBeyondTheLimitIsAPartialLoadForEveryReader) {
  TempDir dir;
  const std::string title(kLongestFilmText + 4096, 'x');
  writeFile(dir.path("long.pkb"),
            PackText(w("[Общие]\r\n[1]\r\nИмя=Диск\r\nНазвание=") + title + "\r\n"));
  const std::string said = "внимание: каталог «" + dir.path("long.pkb") +
                           "» прочитан не полностью: текст фильма в разделе [1] длиннее 1 МиБ; он "
                           "обрезан, остальное не прочитано";
  for (const Args& args :
       {Args{"list", dir.path("long.pkb")}, Args{"list", "--json", dir.path("long.pkb")},
        Args{"convert", dir.path("long.pkb"), dir.path("copy.pkb")}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_THAT(r.err, HasSubstr(said)) << args[0];
    if (args[0] == "list") {
      EXPECT_THAT(r.out, HasSubstr(std::string(kLongestFilmText, 'x'))) << args[1];
    }
    EXPECT_THAT(r.out, testing::Not(HasSubstr(std::string(kLongestFilmText + 1, 'x'))));
  }
}

// A catalog is known by its content, whatever its name: list reads it, convert takes it as
// its source, and a report refuses to replace it. Anything else under those names is no
// catalog to list and is a report's to replace.
TEST(CatalogFiles, ACatalogIsKnownByItsContentWhateverItsName) {
  struct Content {
    const char* what;
    std::string bytes;
    const char* title;  // of its one film; none: no catalog
  };
  const Content contents[] = {
      {"compressed catalog", PackText(catalogText("Сжатый")), "Сжатый"},
      {"plain catalog", catalogText("Простой"), "Простой"},
      // Begins like a zlib stream ("x^") but is the plain text of a catalog.
      {"plain catalog that begins like zlib", "x^\r\n" + catalogText("Икс"), "Икс"},
      {"compressed other text", PackText("just some notes\r\n"), nullptr},
      {"plain other text", "just some notes\r\n", nullptr},
  };
  const char* const names[] = {"films.pkb.bak", "films.pkb.bak.1", "films.tmp", "other.dat",
                               "noextension"};
  for (const char* name : names) {
    for (const Content& c : contents) {
      TempDir dir;
      writeFile(dir.path("a.pkb"), PackText(catalogText("А")));
      const std::string path = dir.path(name);
      writeFile(path, c.bytes);
      const std::string where = std::string(name) + ", " + c.what;

      const Outcome listed = run({"list", path});
      const Outcome report = run({"report", dir.path("a.pkb"), path, "--txt"});
      // A report name without a dot gets ".txt": it never meets such a file.
      if (std::string(name).find('.') == std::string::npos) {
        EXPECT_EQ(report.status, 0) << where << ": " << report.err;
        EXPECT_EQ(readFile(path), c.bytes) << where;
      }
      if (c.title) {
        EXPECT_EQ(listed.status, 0) << where << ": " << listed.err;
        EXPECT_THAT(listed.out, HasSubstr(std::string("  ") + c.title + "\n")) << where;
        if (std::string(name).find('.') != std::string::npos) {
          EXPECT_NE(report.status, 0) << where;
          EXPECT_THAT(report.err, HasSubstr("это файл каталога")) << where;
        }
        EXPECT_EQ(readFile(path), c.bytes) << where;
        const Outcome converted = run({"convert", path, dir.path("copy.ini")});
        EXPECT_EQ(converted.status, 0) << where << ": " << converted.err;
        EXPECT_THAT(readFile(dir.path("copy.ini")),
                    HasSubstr(w(std::string("Название=") + c.title)))
            << where;
      } else {
        EXPECT_NE(listed.status, 0) << where;
        EXPECT_THAT(listed.err, HasSubstr("не является файлом каталога")) << where;
        EXPECT_EQ(report.status, 0) << where << ": " << report.err;
        if (std::string(name).find('.') != std::string::npos) {
          EXPECT_THAT(readFile(path), HasSubstr("[" + w("Диск") + "]")) << where;
        }
      }
    }
  }
}

// A compressed catalog of another name, saved to, stays compressed in its own file: a
// backup opened and saved again is a backup still, with no ".pkb" made beside it.
TEST(CatalogFiles, ACompressedCatalogOfAnotherNameIsSavedCompressed) {
  TempDir dir;
  writeFile(dir.path("a.pkb"), PackText(catalogText("А")));
  writeFile(dir.path("films.pkb.bak"), PackText(catalogText("Старый")));
  const Outcome r = run({"convert", dir.path("a.pkb"), dir.path("films.pkb.bak")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dir.path("films.pkb.bak")).substr(0, 2), "\x78\xDA");
  EXPECT_THAT(run({"list", dir.path("films.pkb.bak")}).out, HasSubstr("А"));
  EXPECT_FALSE(std::filesystem::exists(dir.path("films.pkb.pkb")));
  EXPECT_EQ(r.out,
            "Каталог «" + dir.path("a.pkb") + "» записан в «" + dir.path("films.pkb.bak") + "»\n");
}

}  // namespace
}  // namespace kestrova::cli

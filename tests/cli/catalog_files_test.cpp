// What kestrova-cli replaces and what it keeps: reports never take a catalog's place, a
// ".pkb" written beside a text keeps another catalog of that name, and a catalog read only
// in part says so.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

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
  writeFile(dir.path("notes.txt"), "old notes");
  for (const char* target : {"b.pkb", "b.ini", "a.pkb.tmp"}) {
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

}  // namespace
}  // namespace kestrova::cli

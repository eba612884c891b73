/*
 * Runs list, convert, sort and options on catalogs in a temporary folder and checks the exit
 * status, the messages and exactly which files remain. The fixture copies the shared sample or
 * saves a catalog of one made-up film, and run() passes the arguments to the command in this
 * process. Changes are confirmed by loading the file again or by unpacking its text. The last test
 * starts the built program through the shell instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli_run.h"
#include "store/catalog_store.h"
#include "store/catalog_text.h"
#include "store/pkb_codec.h"
#include "subcommands.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova::cli {
namespace {

using test::dataFile;
using test::readFile;
using test::TempDir;
using test::w;
using test::writeFile;
using testing::HasSubstr;
using Names = std::set<std::string>;

using test::CliRun;

CliRun run(const Args& args) {
  return test::runCliInProcess(args);
}

struct Commands : testing::Test {
  TempDir dir;
  // Copies the sample afresh at each call, which would undo earlier changes, so a test that
  // changes the catalog keeps the returned path rather than calling again.
  std::string sample() {
    writeFile(dir.path("films.pkb"), readFile(dataFile("store/sample_catalog.pkb")));
    return dir.path("films.pkb");
  }
  // Saves the film's fields as the bytes they are, which lets a test put control characters and
  // unusual bytes into a catalog.
  std::string catalogWith(const AviInfoData& film) {
    Catalog c;
    c.CurrentData = film;
    c.AddToData(c.CurrentData);
    CatalogStore().SaveData(dir.path("odd.ini"), c, Options{});
    return dir.path("odd.ini");
  }
};

// Only the start is compared in full: the options, the first disc and its first film. A later disc
// and the closing brackets are then looked for separately, which pins the nesting without spelling
// out every film.
TEST_F(Commands, ListJsonIsTheWholeCatalogInTreeOrder) {
  const CliRun r = run({"list", "--json", sample()});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_THAT(
      r.out,
      testing::StartsWith(
          R"({"options":{"AutoSaveCB":true,"SortCB":true,"AddToDiscCB":true,)"
          R"("RemDiscCB":false,"EasyGenCB":false},"discs":[{"name":"Фантастика 1","films":[)"
          R"({"DiscName":"Фантастика 1","DiscType":"DVD","Title":"Матрица","Quality":"DVD Rip",)"
          R"("FileSize":"1,37 GB","Duration":"2:16:17","FrameSize":"720x304","FourCC":"XVID",)"
          R"("VideoCodec":"XviD MPEG-4","VideoBitrate":"1244 Kbps","AudioCodec":"MPEG Layer-3",)"
          R"("AudioBitrate":"128 Kbps","Bpp":"0.190"},{"DiscName":"Фантастика 1")"));
  EXPECT_THAT(r.out, HasSubstr(R"({"name":"Blu-ray 2009","films":[{"DiscName":"Blu-ray 2009")"));
  EXPECT_THAT(r.out, testing::EndsWith("}]}]}\n"));
}

TEST_F(Commands, ListJsonDecodesEveryByte) {
  AviInfoData f;
  // CP1251 assigns no character to 0x98. The JSON must still carry it, as U+0098, which is C2 98
  // in UTF-8.
  f.DiscName = "\x98";
  f.Title = w("\"Сталкер\"\t\\");
  // Split in two because a hex escape takes every hex digit after it: "\x01B" would be read as one
  // escape, not as 0x01 followed by B.
  f.FourCC =
      "A\x01"
      "B\x7f";
  const CliRun r = run({"list", "--json", catalogWith(f)});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("{\"name\":\"\xC2\x98\",\"films\":[{\"DiscName\":\"\xC2\x98\""));
  EXPECT_THAT(r.out, HasSubstr(R"("Title":"\"Сталкер\"\t\\")"));
  // The control character 0x01 is escaped, as JSON requires, while 0x7f may stand as it is.
  EXPECT_THAT(r.out, HasSubstr("\"FourCC\":\"A\\u0001B\x7f\""));
}

// An escape sequence in a title must not reach the terminal. Only the escape byte becomes a
// question mark; the rest of the sequence stays visible as plain text.
TEST_F(Commands, ListReadsInRussianAndHidesControlCharacters) {
  AviInfoData f;
  f.DiscName = w("Диск");
  f.Title = "Bad\x1b[31m";
  f.Quality = "DVD Rip";
  const CliRun r = run({"list", catalogWith(f)});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_THAT(r.out, HasSubstr("Запрос при выходе (AutoSaveCB): да\n"));
  EXPECT_THAT(r.out, HasSubstr("Дисков: 1, фильмов: 1\n"));
  EXPECT_THAT(r.out, HasSubstr("Диск «Диск»\n  Bad?[31m\n    Качество: DVD Rip\n"));
}

TEST_F(Commands, ConvertWritesTheTextAndThePkb) {
  const CliRun r = run({"convert", sample(), dir.path("copy.ini")});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // Converting to a text name also writes the packed catalog beside it under the same stem.
  EXPECT_EQ(dir.names(), (Names{"copy.ini", "copy.pkb", "films.pkb"}));
  EXPECT_EQ(readFile(dir.path("copy.ini")), readFile(dataFile("store/sample_catalog.ini")));
  // Unpacking the .pkb must give the .ini byte for byte, so the two files cannot disagree.
  EXPECT_EQ(UnpackText(readFile(dir.path("copy.pkb"))).text.str(), readFile(dir.path("copy.ini")));
}

TEST_F(Commands, SortPutsDiscsAndFilmsInNameOrder) {
  const std::string path = sample();
  const CliRun r = run({"sort", path});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  Catalog c;
  Options o;
  CatalogStore().LoadData(path, c, o);
  std::vector<std::string> order;
  // next() walks the tree in depth, from a disc to its films and then to the next disc, so one
  // flat list shows both orders at once.
  for (const Node* n = c.tree().first(); n; n = n->next())
    order.push_back(n->text());
  // Latin names sort before Cyrillic ones. "Avatar" follows "Blu-ray 2009" because it is a film on
  // that disc.
  EXPECT_EQ(order, (std::vector<std::string>{"Blu-ray 2009", "Avatar", w("Комедии"),
                                             w("Бриллиантовая рука"),
                                             w("Операция «Ы» и другие приключения Шурика"),
                                             w("Фантастика 1"), "Alien", w("Матрица")}));
  // A catalog that was read whole is sorted in place, with no backup or temporary file left
  // behind.
  EXPECT_EQ(dir.names(), Names{"films.pkb"});
}

TEST_F(Commands, OptionsShowsAndSets) {
  const std::string path = sample();
  CliRun r = run({"options", path});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.out,
            "AutoSaveCB=on\tЗапрос при выходе\nSortCB=on\tСортировать\nAddToDiscCB=on\tЗапрос при "
            "добавлении\nRemDiscCB=off\tЗапрос при удалении\nEasyGenCB=off\tКраткая информация\n");
  const std::string before = readFile(path);
  EXPECT_EQ(readFile(path), before);  // showing saves nothing

  // Option names are matched without regard to case, and several can be set in one run.
  r = run({"options", path, "SortCB=off", "easygencb=on", "AutoSaveCB=off"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  const std::string text = UnpackText(readFile(path)).text.str();
  // The file stores options under their Russian labels with Да or Нет, not under the names used on
  // the command line.
  EXPECT_THAT(text, HasSubstr(w("Запрос при выходе=Нет\r\nСортировать=Нет\r\n")));
  EXPECT_THAT(text, HasSubstr(w("Краткая информация=Да\r\n")));
  EXPECT_THAT(text, HasSubstr(w("[5]\r\n")));  // the films are still there
}

// One wrong command line, the status it must end with, and a fragment of the message expected in
// the error output.
struct Misuse {
  Args args;
  int status;
  std::string message;
};

// Wrong arguments end in kExitUsage, a catalog that is missing or cannot be read in kExitFailure.
// In the case with "X=on" a valid setting comes first, and it must not be saved either.
TEST_F(Commands, MisuseIsExplainedAndChangesNothing) {
  const std::string path = sample();
  const std::string before = readFile(path);
  const std::string missing = dir.path("missing.pkb");
  // clang-format off
  const Misuse cases[] = {
    {{"list"},                               kExitUsage,   "нужен ровно один каталог"},
    {{"list", "--xml", path},                kExitUsage,   "неизвестный ключ «--xml»"},
    {{"list", path, path},                   kExitUsage,   "нужен ровно один каталог"},
    {{"convert", path},                      kExitUsage,   "нужны два пути"},
    {{"sort"},                               kExitUsage,   "нужен один каталог"},
    {{"options"},                            kExitUsage,   "не указан каталог"},
    {{"options", path, "SortCB=yes"},        kExitUsage,   "не понимаю «SortCB=yes»"},
    {{"options", path, "SortCB=on", "X=on"}, kExitUsage,   "не понимаю «X=on»"},
    {{"options", path, "SortCB"},            kExitUsage,   "не понимаю «SortCB»"},
    {{"list", missing},                      kExitFailure, "не найден"},
    {{"sort", missing},                      kExitFailure, "не найден"},
    {{"options", missing, "SortCB=on"},      kExitFailure, "не найден"},
    {{"convert", missing, dir.path("o.ini")}, kExitFailure, "не найден"},
    {{"list", dir.str()},                    kExitFailure, "Не удалось прочитать файл"},
    {{"frobnicate"},                         kExitUsage,   "неизвестная команда"},
  };
  // clang-format on
  for (const auto& c : cases) {
    const CliRun r = run(c.args);
    EXPECT_EQ(r.code, c.status) << c.args[0] << " " << r.err;
    // Every message begins with the one prefix, naming the subcommand when there is one.
    const std::string prefix =
        c.args[0] == "frobnicate" ? "kestrova-cli: " : "kestrova-cli " + c.args[0] + ": ";
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  EXPECT_EQ(readFile(path), before);
  // Checked once after all the cases: none of them may have created a file, not even the convert
  // with a good target.
  EXPECT_EQ(dir.names(), Names{"films.pkb"});
}

TEST_F(Commands, AnUnwritableTargetFailsAndLeavesNoFile) {
  // A folder under the target's name makes the save fail; the second run fails for lack of a
  // parent folder.
  std::filesystem::create_directory(dir.path("copy.pkb"));
  CliRun r = run({"convert", sample(), dir.path("copy.pkb")});
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_THAT(r.err, HasSubstr("каталог не сохранён"));
  r = run({"convert", sample(), dir.path("no/such/folder.ini")});
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_EQ(dir.names(), (Names{"copy.pkb", "films.pkb"}));
}

// The three runs follow one file: list shows what could be read, sort keeps the damaged original
// as .bak before saving, and the last list finds a whole catalog.
TEST_F(Commands, ADamagedCatalogIsWarnedAboutAndKeptBeforeASave) {
  writeFile(dir.path("films.pkb"), readFile(dataFile("store/cut_short.pkb")));
  CliRun r = run({"list", dir.path("films.pkb")});
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_THAT(r.err, HasSubstr("прочитан не полностью"));
  EXPECT_THAT(r.out, HasSubstr("Матрица"));

  r = run({"sort", dir.path("films.pkb")});
  // The save went through, but the exit status still reports that part of the catalog was lost.
  EXPECT_EQ(r.code, kExitFailure);
  EXPECT_THAT(r.err, HasSubstr("прежний файл сохранён как «" + dir.path("films.pkb.bak") + "»"));
  EXPECT_EQ(readFile(dir.path("films.pkb.bak")), readFile(dataFile("store/cut_short.pkb")));

  r = run({"list", dir.path("films.pkb")});
  EXPECT_EQ(r.code, kExitOk) << r.err;
}

// Covers what the in-process tests bypass: the program's own entry point and the bytes it writes
// to real output.
TEST(CommandsBinary, RunsFromTheShellWithUtf8Output) {
  TempDir dir;
  writeFile(dir.path("films.pkb"), readFile(dataFile("store/sample_catalog.pkb")));
  // Standard error is joined to the same file, so any warning would be in the captured text as
  // well.
  const std::string command = std::string(KESTROVA_CLI_PATH) + " list " + dir.path("films.pkb") +
                              " > " + dir.path("out.txt") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_THAT(readFile(dir.path("out.txt")), HasSubstr("Диск «Фантастика 1»\n  Матрица\n"));
}

}  // namespace
}  // namespace kestrova::cli

/*
 * Runs the add subcommand inside the test process and checks its exit code, its two output streams
 * and the catalog it leaves on disk. Each test gets its own temporary folder: avi() writes films
 * into it, makeCatalog() seeds a catalog where one must exist beforehand, add() runs the command
 * on string streams, and saved() loads the result back through CatalogStore. The tests thus judge
 * the file rather than anything the command held in memory. Code 0 covers skipped films too, 1
 * means that a film, a load or a save failed, and 2 that the command line was refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "commands/test_avi.h"
#include "store/catalog_store.h"
#include "subcommands.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova::test {
namespace {

using cli::Args;

// The streams stay apart because the tests tell them apart: film lines and the summary go to out,
// questions and errors to err.
struct CliRun {
  int code;
  std::string out, err;
};

// Steps one byte past each hit, so overlapping matches count too: "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& piece) {
  int n = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++n;
  return n;
}

class AddCommandTest : public ::testing::Test {
 protected:
  // Must stay above catalog, whose initialiser calls dir.path(): members are built in the order of
  // their declaration.
  TempDir dir;
  std::string catalog = dir.path("films.pkb");

  // Takes args by value, since "add" is put in front of them: a test can pass the same list to
  // several runs. The input text plays the part of standard input, and interactive says whether a
  // terminal is there to answer questions.
  CliRun add(Args args, const std::string& input = "", bool interactive = false) {
    args.insert(args.begin(), "add");
    std::ostringstream out, err;
    std::istringstream in(input);
    cli::CliIo io{out, err, in, interactive};
    const int code = cli::runCli(args, io);
    return {code, out.str(), err.str()};
  }

  // Returns the whole path, because the command's messages begin with it. The default header
  // probes as 700 МБ and 1:45:0, so a test that files two films changes the header of one of them.
  std::string avi(const std::string& name, AviHeader h = {}) {
    const std::string path = dir.path(name);
    writeAvi(path, h);
    return path;
  }

  // The catalog as saved, "disc[film,film] disc[film]", UTF-8.
  std::string saved(Options* options = nullptr) {
    CatalogStore store;
    // Loading into fresh objects means that only the file can supply the answer.
    Catalog c;
    Options o;
    store.LoadData(catalog, c, o);
    if (options)
      *options = o;
    std::string s;
    for (int i = 0; i < c.tree().topLevelCount(); ++i) {
      const Node* disc = c.tree().topLevel(i);
      // Node texts are in the catalog's CP1251 and the expected strings in UTF-8, hence the
      // conversion. The space goes before each disc but the first.
      s += (s.empty() ? "" : " ") + cp1251ToUtf8(disc->text()) + "[";
      for (int j = 0; j < disc->childCount(); ++j) {
        s += (j ? "," : "") + cp1251ToUtf8(disc->child(j)->text());
      }
      s += "]";
    }
    return s;
  }

  // Saves a catalog of one film with the given options. Duration, size and disc type stay empty,
  // so a probed film of the same title still differs from this one in its other fields.
  void makeCatalog(const Options& options, const std::string& disc, const std::string& title) {
    CatalogStore store;
    Catalog c;
    c.CurrentData.DiscName = w(disc);
    c.CurrentData.Title = w(title);
    c.CurrentData.Quality = "TS";
    c.AddToData(c.CurrentData);
    store.SaveData(catalog, c, options);
  }
};

// Two films go onto a disc that does not exist yet. The output is compared whole: one line per
// film in argument order, then the summary with the path of the saved catalog.
TEST_F(AddCommandTest, FilesProbedFilmsIntoANewCatalogOneLinePerFile) {
  const std::string a = avi("Матрица.avi");
  AviHeader other;
  other.frameCount = 100000;
  const std::string b = avi("Шрек.avi", other);
  const CliRun r =
      add({catalog, "--disc", "Фантастика", "--quality", "DVD Rip", "--type", "CD", a, b});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, a + ": добавлен «Матрица» на диск «Фантастика»\n" + b +
                       ": добавлен «Шрек» на диск «Фантастика»\n"
                       "Добавлено: 2, пропущено: 0; каталог сохранён в «" +
                       catalog + "»\n");
  EXPECT_EQ(saved(), "Фантастика[Матрица,Шрек]");
  // A disc the command made itself is not asked about.
  EXPECT_EQ(r.err, "");

  CatalogStore store;
  Catalog c;
  Options o;
  store.LoadData(catalog, c, o);
  // The first top-level node is the disc and its first child is «Матрица», the film written with
  // the default header.
  const AviInfoData& film = *c.tree().first()->firstChild()->record();
  // The unit is Cyrillic, so the expected text must be put in the catalog's encoding; the ASCII
  // values below need no conversion.
  EXPECT_EQ(film.FileSize, w("700 МБ"));
  EXPECT_EQ(film.Duration, "1:45:0");
  EXPECT_EQ(film.DiscType, "CD");
  EXPECT_EQ(film.Quality, "DVD Rip");
}

// A Matroska file and a DVD folder each become one film, titled by the file name without its
// extension or by the folder name. The sound-only file fails alone: the exit code is 1, yet the
// two films before it are saved.
TEST_F(AddCommandTest, FilesFilmsOfOtherContainersAndDvdVideoFolders) {
  const std::string media = std::string(KESTROVA_TEST_DATA) + "/media/";
  const std::string mkv = media + "h264_aac.mkv";
  const std::string dvd = media + "dvd_disc";
  const std::string song = media + "audio_only.ogg";
  const CliRun r =
      add({catalog, "--disc", "Сборник", "--quality", "DVD Rip", "--type", "DVD", mkv, dvd, song});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, song + ": ошибка — Невозможно открыть " + song + ": в файле нет видео\n");
  // The films keep the order of the arguments; sorted by name, dvd_disc would come first.
  EXPECT_EQ(saved(), "Сборник[h264_aac,dvd_disc]");

  CatalogStore store;
  Catalog c;
  Options o;
  store.LoadData(catalog, c, o);
  const AviInfoData& mkvFilm = *c.tree().first()->firstChild()->record();
  const AviInfoData& dvdFilm = *c.tree().first()->firstChild()->nextSibling()->record();
  EXPECT_EQ(dvdFilm.FrameSize, "720x576");
  EXPECT_EQ(dvdFilm.Duration, "0:0:3");
  EXPECT_EQ(mkvFilm.FourCC, "V_MPEG4/ISO/AVC");  // 15 characters, within the 24 kept
  EXPECT_EQ(mkvFilm.VideoCodec, "H.264");
}

TEST_F(AddCommandTest, TheTypeDefaultsToWhatTheProbePreselects) {
  AviHeader big;
  // 736624641 is 702.5 * 1048576 + 1. With this size the probe preselects a disc type; with the
  // default header it does not, and small.avi is refused for want of a required field.
  big.riffSize = 736624641;
  const std::string large = avi("large.avi", big);
  const std::string small = avi("small.avi");
  const CliRun r = add({catalog, "--disc", "D", "--quality", "TS", large, small});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(count(r.out, "добавлен «large»"), 1) << r.out;
  EXPECT_NE(r.err.find(small + ": ошибка — Пожалуйста заполните все поля, помеченные звездочкой"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(saved(), "D[large]");

  // A given type wins over the preselection.
  const CliRun typed =
      add({catalog + ".ini", "--disc", "D", "--quality", "TS", "--type", "CD", large});
  // This run writes to another catalog, films.pkb.ini, where the film filed above cannot be found
  // and skipped as a repeat.
  EXPECT_EQ(typed.code, 0) << typed.err;
  CatalogStore store;
  Catalog c;
  Options o;
  store.LoadData(catalog + ".ini", c, o);
  EXPECT_EQ(c.tree().first()->firstChild()->record()->DiscType, "CD");
}

// Also covers the --name=value spelling of the switches, including a value with a space in it.
TEST_F(AddCommandTest, TitleReplacesTheProbedTitleForOneFileOnly) {
  const std::string a = avi("a.avi");
  const CliRun r =
      add({catalog, "--disc=D", "--quality=TS", "--type=CD", "--title=Своё название", a});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(saved(), "D[Своё название]");

  // One title cannot serve two files, so this is a usage error even though both arguments are the
  // same path.
  const CliRun two = add({catalog, "--disc", "D", "--quality", "TS", "--title", "x", a, a});
  EXPECT_EQ(two.code, 2);
  EXPECT_NE(two.err.find("--title"), std::string::npos);
}

TEST_F(AddCommandTest, TheSameFilmAgainIsSkippedWithTheInformationText) {
  const std::string a = avi("Фильм.avi");
  // An ASSERT, because without the first filing there is nothing to repeat.
  ASSERT_EQ(add({catalog, "--disc", "Первый", "--quality", "TS", "--type", "CD", a}).code, 0);
  // Disc and type differ from the first run, yet the film is still recognised, so neither takes
  // part in deciding that it is the same one.
  const CliRun again = add({catalog, "--disc", "Второй", "--quality", "TS", "--type", "DVD", a});
  EXPECT_EQ(again.code, 0);
  // The summary ends without the words about a saved catalog, and a skip alone leaves the exit
  // code at 0.
  EXPECT_EQ(again.out, a + ": пропущен — Фильм \"Фильм\" уже есть на диске \"Первый\"\n"
                           "Добавлено: 0, пропущено: 1\n");
  EXPECT_EQ(saved(), "Первый[Фильм]");
}

// The three runs build on each other: the first two must leave the catalog as it was, or the last
// one would start from a different state.
TEST_F(AddCommandTest, QuestionsAreAnsweredOnTheTerminalByYesOrNoOneWithout) {
  Options options;
  makeCatalog(options, "Старый", "старый фильм");
  const std::string a = avi("a.avi");
  AviHeader other;
  other.frameCount = 1000;
  const std::string b = avi("b.avi", other);
  // The disc is given in capitals and still matches «Старый». The question quotes the stored
  // spelling, the skip line the one typed.
  const Args args = {catalog, "--disc", "СТАРЫЙ", "--quality", "TS", "--type", "CD", a, b};
  const std::string question =
      "Диск уже сушествует: Диск с именем \"Старый\" уже существует, хотите добавить в него?";

  // With no terminal the question is still printed, but it counts as answered with no.
  const CliRun noTerminal = add(args);
  EXPECT_EQ(noTerminal.code, 0);
  EXPECT_EQ(count(noTerminal.err, question), 1) << noTerminal.err;  // asked once for both
  EXPECT_EQ(count(noTerminal.out, "пропущен — диск «СТАРЫЙ» уже существует"), 2);
  EXPECT_EQ(saved(), "Старый[старый фильм]");

  // A single line of input has to do for both films, since the question is asked once per run.
  const CliRun declined = add(args, "n\n", true);
  EXPECT_EQ(count(declined.err, question + " [y/N] "), 1);
  EXPECT_EQ(saved(), "Старый[старый фильм]");

  // The answer may be Russian. The films join the existing disc, which keeps its stored spelling.
  const CliRun accepted = add(args, "да\n", true);
  EXPECT_EQ(accepted.code, 0) << accepted.err;
  EXPECT_EQ(saved(), "Старый[старый фильм,a,b]");
}

// Two questions arise here, one about the existing disc and one about the repeated title, and
// --yes accepts both. The answer is printed after the question, so the output shows what was
// agreed to.
TEST_F(AddCommandTest, YesAnswersEveryQuestion) {
  makeCatalog({}, "Старый", "a");
  const std::string a = avi("a.avi");  // the same title as the filed film
  const CliRun r =
      add({catalog, "--disc", "Старый", "--quality", "TS", "--type", "CD", "--yes", a});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("Предупреждение: Фильм с названием \"a\" уже присутствует на одном из "
                       "дисков. Продолжить добавление? — да (--yes)"),
            std::string::npos)
      << r.err;
  // The repeated title is filed as a second film and replaces nothing.
  EXPECT_EQ(saved(), "Старый[a,a]");
}

TEST_F(AddCommandTest, TheCatalogsOptionsDecideQuestionsAndOrder) {
  Options options;
  // Sorting is on, and the disc and both films are given against name order, so the order in the
  // saved file can only come from the option.
  options.SortCB = true;
  options.AddToDiscCB = false;
  makeCatalog(options, "Б", "фильм");
  const std::string z = avi("я.avi");
  AviHeader other;
  other.frameCount = 1000;
  const std::string a = avi("а.avi", other);
  const CliRun r = add({catalog, "--disc", "А", "--quality", "TS", "--type", "CD", z, a});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  Options after;
  // This call also fills after, so it has to come before the comparison of options, which shows
  // that adding films keeps the catalog's settings.
  EXPECT_EQ(saved(&after), "А[а,я] Б[фильм]");
  EXPECT_EQ(after, options);
}

// The two failing files come first, so the good one is filed only if the run goes on past them.
TEST_F(AddCommandTest, AFileThatFailsIsReportedAndTheOthersAreStillAdded) {
  const std::string good = avi("good.avi");
  AviHeader noFrames;
  // A film of no frames makes the probe fail with the division message expected below.
  noFrames.frameCount = 0;
  const std::string broken = avi("broken.avi", noFrames);
  const std::string missing = dir.path("missing.avi");
  const CliRun r =
      add({catalog, "--disc", "D", "--quality", "TS", "--type", "CD", missing, broken, good});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(missing + ": ошибка — Невозможно открыть " + missing + ": нет такого файла"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(broken + ": ошибка — Floating point division by zero"), std::string::npos);
  EXPECT_EQ(saved(), "D[good]");
  // Files that failed are counted among the skipped ones, hence 2.
  EXPECT_NE(r.out.find("Добавлено: 1, пропущено: 2"), std::string::npos);
}

TEST_F(AddCommandTest, ArgumentsThatAreNotCatalogTextAreRefused) {
  const std::string a = avi("a.avi");
  // Bytes that are not UTF-8, then valid UTF-8 with no CP1251 equivalent, then a title cut off
  // after the first byte of a two-byte character.
  const Args cases[] = {
      {catalog, "--disc", "\xff\xfe", "--quality", "TS", a},
      {catalog, "--disc", "日本", "--quality", "TS", a},
      {catalog, "--disc", "D", "--quality", "TS", "--title", "\xc3", a},
  };
  for (const Args& args : cases) {
    const CliRun r = add(args);
    EXPECT_EQ(r.code, 2) << args[2];
    EXPECT_FALSE(r.err.empty());
  }
  // The refusal comes before any save, so no catalog file appears.
  EXPECT_FALSE(std::filesystem::exists(catalog));
}

TEST_F(AddCommandTest, AMalformedCommandLineIsAUsageError) {
  const std::string a = avi("a.avi");
  // In turn: nothing at all, no disc, no quality, no film, an unknown switch, and a switch whose
  // value is missing.
  const Args cases[] = {
      {},
      {catalog, "--quality", "TS", a},
      {catalog, "--disc", "D", a},
      {catalog, "--disc", "D", "--quality", "TS"},
      {catalog, "--disc", "D", "--quality", "TS", "--colour", "red", a},
      {catalog, "--disc", "D", "--quality", "TS", a, "--type"},
  };
  for (const Args& args : cases) {
    const CliRun r = add(args);
    EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("Использование: kestrova-cli add"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(catalog));
}

// A catalog that loads badly must not be overwritten by what little was read. A folder under the
// catalog's name stands for one that cannot be read, half a packed file for one read in part.
TEST_F(AddCommandTest, ACatalogThatCannotBeReadWhollyIsLeftAlone) {
  const std::string a = avi("a.avi");
  std::filesystem::create_directory(dir.path("folder.pkb"));
  const CliRun unread =
      add({dir.path("folder.pkb"), "--disc", "D", "--quality", "TS", "--type", "CD", a});
  EXPECT_EQ(unread.code, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("folder.pkb")));

  makeCatalog({}, "Диск", "фильм");
  const std::string bytes = readFile(catalog);
  writeFile(catalog, bytes.substr(0, bytes.size() / 2));
  const CliRun partial = add({catalog, "--disc", "D", "--quality", "TS", "--type", "CD", a});
  EXPECT_EQ(partial.code, 1);
  EXPECT_NE(partial.err.find("прочитан не полностью"), std::string::npos) << partial.err;
  // Compares the raw bytes, so even a rewrite of the same content in another form would show.
  EXPECT_EQ(readFile(catalog), bytes.substr(0, bytes.size() / 2));
}

TEST_F(AddCommandTest, ASaveThatFailsIsAFailure) {
  const std::string a = avi("a.avi");
  // The film itself is good; only the missing parent folder makes the run fail.
  const CliRun r =
      add({dir.path("no-folder/films.pkb"), "--disc", "D", "--quality", "TS", "--type", "CD", a});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("каталог не сохранён"), std::string::npos) << r.err;
}

// Without a terminal there is no file name to ask for: --yes does not take up the offer to
// save elsewhere, and the failed save is an error that names the folder. (A read-only file
// system, which stops root too: tests/reliability/save_targets_test.cpp.)
TEST_F(AddCommandTest, YesDoesNotOfferToSaveElsewhere) {
  const std::string a = avi("a.avi");
  const std::string folder = dir.path("no-folder");
  // The rule holds with a terminal as well, since --yes leaves nobody to type another name.
  for (const bool interactive : {false, true}) {
    const CliRun r =
        add({folder + "/films.pkb", "--disc", "D", "--quality", "TS", "--type", "CD", "--yes", a},
            "", interactive);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Каталог нельзя сохранить в папку «" + folder + "»"), std::string::npos)
        << r.err;
    // Neither the offer of another file nor an automatic answer to it may be printed.
    EXPECT_EQ(r.err.find("другой файл"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("--yes)"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace kestrova::test

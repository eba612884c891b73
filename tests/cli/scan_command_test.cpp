/*
 * Drives the scan and find subcommands from end to end: a folder tree is scanned into a catalog,
 * and what was filed is read back with find or CatalogStore. runArgs() calls runCli with string
 * streams in place of the console and can play a person at a terminal, with typed answers. The
 * fixture builds a fresh tree for each test but no catalog, so the first scan without --dry-run
 * creates films.ini. Several tests scan more than once, and their later steps depend on what the
 * earlier ones filed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "catalog/catalog.h"
#include "probe/avi_bytes.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"
#include "subcommands.h"

namespace kestrova::cli {
namespace {

namespace fs = std::filesystem;
using test::AviHeader;
using test::TempDir;

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

// By default there is no terminal and no input, as in a script. With interactive set, input holds
// the answers typed, each ended by a line break.
CliRun runArgs(Args args, bool interactive = false, const std::string& input = {}) {
  std::ostringstream out, err;
  std::istringstream in(input);
  CliIo io{out, err, in, interactive};
  const int status = runCli(args, io);
  return {status, out.str(), err.str()};
}

class ScanCommandTest : public ::testing::Test {
 protected:
  // FILMS holds two readable films, one of them in a subfolder and with a capital extension, and
  // broken.avi, whose four bytes make it a video file by name but not by content. MORE holds one
  // film, for adding to a disc that already exists.
  void SetUp() override {
    fs::create_directories(dir.path() / "FILMS/extras");
    dir.write("FILMS/Matrix.avi", AviHeader{}.bytes());
    AviHeader other;
    // The default 157500 frames last 1:45:0, which is 25 a second, so 3000 frames last 120
    // seconds, shown as 0:2:0.
    other.frameCount = 3000;
    dir.write("FILMS/extras/Making of.AVI", other.bytes());
    dir.write("FILMS/broken.avi", "RIFF");
    fs::create_directories(dir.path() / "MORE");
    dir.write("MORE/Alien.avi", other.bytes());
  }
  std::string films() const { return (dir.path() / "FILMS").string(); }
  std::string more() const { return (dir.path() / "MORE").string(); }

  TempDir dir;
  // Members are initialised in the order they are declared, so dir must stay above catalog, which
  // uses its path.
  const std::string catalog = (dir.path() / "films.ini").string();
};

TEST_F(ScanCommandTest, DryRunPrintsTheReviewAndWritesNothing) {
  const CliRun r = runArgs({"scan", catalog, films(), "--quality", "DVD Rip", "--dry-run"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_NE(r.out.find("Диск: FILMS; тип: CD; качество: DVD Rip\n"), std::string::npos) << r.out;
  std::istringstream lines(r.out);
  std::string line;
  std::vector<std::string> table;
  while (std::getline(lines, line)) {
    if (line.starts_with("["))
      table.push_back(line);
  }
  // Stops the test here if a row is missing, since the lines below index the table. The title
  // column is as wide as its longest title: Matrix is padded by 3 to match Making of, and 2 more
  // spaces divide the columns.
  ASSERT_EQ(table.size(), 3u) << r.out;
  // Path order (capitals first); the unreadable file starts unchecked.
  EXPECT_EQ(table[0],
            "[x]  Matrix     700 МБ  1:45:0        640x272  XVID   MPEG-1 Layer 3       "
            "                 Matrix.avi");
  EXPECT_TRUE(table[1].starts_with("[ ]  ")) << table[1];
  EXPECT_TRUE(table[1].ends_with("не удалось прочитать  broken.avi")) << table[1];
  EXPECT_TRUE(table[2].starts_with("[x]  Making of  700 МБ  0:2:0")) << table[2];
  EXPECT_TRUE(table[2].ends_with("extras/Making of.AVI")) << table[2];
  EXPECT_FALSE(fs::exists(catalog));
}

// A disc of films in other containers and a DVD-Video folder: each is one row, the DVD by
// its main title, and a file that is no film is listed as unreadable.
TEST_F(ScanCommandTest, FilmsOfEveryKindAndDvdVideoFolders) {
  const std::string media = std::string(KESTROVA_TEST_DATA) + "/media/";
  const fs::path disc = dir.path() / "MIXED";
  fs::create_directories(disc);
  fs::copy_file(media + "h264_aac.mkv", disc / "Film One.MKV");
  fs::copy_file(media + "wmv2_wma.wmv", disc / "Film Two.wmv");
  // The video extension gets this sound-only file listed; its content then makes it unreadable.
  fs::copy_file(media + "audio_only.ogg", disc / "Song.ogv");
  fs::copy(media + "dvd_disc", disc / "Concert", fs::copy_options::recursive);
  const CliRun r = runArgs({"scan", catalog, disc.string(), "--quality", "DVD Rip", "--dry-run"});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  std::vector<std::string> rows;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("["))
      rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), 4u) << r.out;
  EXPECT_TRUE(rows[0].starts_with("[x]  Concert")) << rows[0];
  EXPECT_NE(rows[0].find("720x576"), std::string::npos) << rows[0];
  EXPECT_TRUE(rows[0].ends_with("Concert/VIDEO_TS")) << rows[0];
  EXPECT_TRUE(rows[1].starts_with("[x]  Film One")) << rows[1];
  EXPECT_NE(rows[1].find("H.264"), std::string::npos) << rows[1];
  EXPECT_TRUE(rows[2].starts_with("[x]  Film Two")) << rows[2];
  EXPECT_TRUE(rows[3].ends_with("не удалось прочитать  Song.ogv")) << rows[3];

  fs::create_directories(dir.path() / "EMPTY");
  dir.write("EMPTY/notes.txt", "");
  // No --dry-run here: the catalog stays absent because there was nothing to file, as notes.txt
  // does not count as a video.
  const CliRun none = runArgs({"scan", catalog, (dir.path() / "EMPTY").string(), "--quality", "q"});
  EXPECT_EQ(none.out, "В папке нет видеофайлов\n");
  EXPECT_FALSE(fs::exists(catalog));
}

TEST_F(ScanCommandTest, AddsADiscOnceAndFindsItsFilms) {
  const CliRun first = runArgs({"scan", catalog, films(), "--quality", "DVD Rip"});
  EXPECT_EQ(first.status, kExitOk) << first.err;
  // The summary says why a file was not added.
  EXPECT_EQ(first.out, "Добавлено фильмов: 2\nНе добавлено файлов: 1\n  не удалось прочитать: 1\n");
  EXPECT_TRUE(fs::exists(catalog));
  EXPECT_TRUE(fs::exists(dir.path() / "films.pkb"));

  // Nothing is added twice: every film is in the catalog now.
  const CliRun again = runArgs({"scan", catalog, films(), "--quality", "DVD Rip", "--dry-run"});
  EXPECT_NE(again.out.find("[ ]  Matrix"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("уже в каталоге"), std::string::npos);
  // The disc FILMS exists by now, yet no --yes is needed, because no film is left to add. The 3
  // files not added are 1 unreadable and 2 already filed.
  const CliRun second = runArgs({"scan", catalog, films(), "--quality", "DVD Rip"});
  EXPECT_EQ(second.status, kExitOk);
  EXPECT_EQ(second.out,
            "Добавлено фильмов: 0\nНе добавлено файлов: 3\n  не удалось прочитать: 1\n"
            "  уже в каталоге: 2\n");

  const CliRun found = runArgs({"find", catalog, "MAKING"});
  EXPECT_EQ(found.status, kExitOk);
  EXPECT_EQ(found.out, "FILMS / Making of\n");
  const CliRun discAndFilms = runArgs({"find", catalog, "i"});
  // The disc's own name matches too and gets a line to itself. Films come in the order they were
  // filed, not by title: Making of would sort before Matrix.
  EXPECT_EQ(discAndFilms.out, "FILMS\nFILMS / Matrix\nFILMS / Making of\n");
}

TEST_F(ScanCommandTest, AnExistingDiscNeedsAYes) {
  ASSERT_EQ(runArgs({"scan", catalog, films(), "--quality", "TS"}).status, kExitOk);
  // The disc is given as films but was filed as FILMS: disc names match without regard to case,
  // and the existing spelling is kept.
  const Args intoFilms = {"scan", catalog, more(), "--disc", "films", "--quality", "TS"};

  const CliRun script = runArgs(intoFilms);  // no terminal, no --yes: the answer is No
  EXPECT_EQ(script.status, kExitOk);         // a No is not an error
  EXPECT_EQ(script.out,
            "Добавлено фильмов: 0\nНе добавлено в диск \"FILMS\" (ответ «нет»): 1\n"
            "Не добавлено файлов: 1\n  диск уже существует, ответ «нет»: 1\n");
  EXPECT_NE(
      script.err.find("Диск с именем \"FILMS\" уже существует, хотите добавить в него? — нет"),
      std::string::npos)
      << script.err;
  // find returns 1 when nothing matches, which proves that the refused film was not filed; its
  // errors return 2.
  EXPECT_EQ(runArgs({"find", catalog, "alien"}).status, 1);

  // Nothing was filed by the refusal above, so the same arguments raise the question again. At a
  // terminal the progress line starts with a carriage return, to be redrawn in place.
  const CliRun typedNo = runArgs(intoFilms, true, "н\n");
  EXPECT_EQ(typedNo.status, kExitOk);
  EXPECT_NE(typedNo.err.find("\rНайдено файлов: 1, прочитано: 1\n"), std::string::npos)
      << typedNo.err;

  const CliRun typedYes = runArgs(intoFilms, true, "да\n");
  EXPECT_EQ(typedYes.status, kExitOk) << typedYes.err;
  EXPECT_EQ(runArgs({"find", catalog, "alien"}).out, "FILMS / Alien\n");
}

TEST_F(ScanCommandTest, FindFoldsCyrillicLikeTheSearchDialog) {
  fs::create_directories(dir.path() / "Мультфильмы");
  dir.write("Мультфильмы/Ёжик в тумане.avi", AviHeader{}.bytes());
  ASSERT_EQ(
      runArgs({"scan", catalog, (dir.path() / "Мультфильмы").string(), "--quality", "TS"}).status,
      kExitOk);
  EXPECT_EQ(runArgs({"find", catalog, "В ТУМАН"}).out, "Мультфильмы / Ёжик в тумане\n");
  // The text matches the disc's name alone, so the film on it is not listed.
  EXPECT_EQ(runArgs({"find", catalog, "мульт"}).out, "Мультфильмы\n");
  EXPECT_EQ(runArgs({"find", catalog, "ёжик"}).status, 1);  // ё and Ё are not folded

  // A name cannot drive the terminal.
  dir.write("Мультфильмы/\x1b[2Jclear.avi", AviHeader{}.bytes());
  // The disc was filed by the first scan, so adding the second film needs --yes here.
  ASSERT_EQ(
      runArgs({"scan", catalog, (dir.path() / "Мультфильмы").string(), "--quality", "TS", "--yes"})
          .status,
      kExitOk);
  EXPECT_EQ(runArgs({"find", catalog, "clear"}).out, "Мультфильмы / ?[2Jclear\n");
}

// --frames takes the frames of the films this scan files, named after them as the catalog
// reads them back; films it does not file get none, and a film whose pictures cannot be
// decoded stays filed and is named.
TEST_F(ScanCommandTest, FramesOfTheFilmsItFiles) {
  const std::string frames = std::string(KESTROVA_TEST_DATA) + "/frames/";
  const fs::path disc = dir.path() / "SHELF";
  fs::create_directories(disc);
  fs::copy_file(frames + "xvid_mp3.avi", disc / "Filed Before.avi");
  ASSERT_EQ(runArgs({"scan", catalog, disc.string(), "--quality", "TS"}).status, kExitOk);
  EXPECT_FALSE(fs::exists(dir.path() / "films.frames")) << "no frames without --frames";

  fs::copy_file(frames + "h264_aac.mkv", disc / "Film Two.mkv");
  fs::copy_file(frames + "mpeg2_ac3.vob", disc / "Film Three.vob");
  fs::copy_file(frames + "undecodable.avi", disc / "Noise.avi");
  // Filed Before is already in the catalog, so three films are new. Two of them get frames; Noise
  // cannot be decoded, which makes the exit status a failure although all three are filed.
  const CliRun r =
      runArgs({"scan", catalog, disc.string(), "--quality", "TS", "--frames", "--yes"});
  EXPECT_EQ(r.status, kExitFailure) << "one film got no frames";
  EXPECT_NE(r.out.find("Добавлено фильмов: 3\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Сняты кадры фильмов: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("kestrova-cli scan: Кадры не сняты: 1\nkestrova-cli scan: Noise.avi: "),
            std::string::npos)
      << r.err;

  Catalog filed;
  Options options;
  CatalogStore().LoadData(catalog, filed, options);
  std::map<std::string, std::size_t> framesOf;
  for (const Node* n = filed.tree().first(); n; n = n->next()) {
    // Nodes of the tree that carry no film record are passed over. The frames are looked up from
    // the record as loaded, so names that changed on the way through the catalog file would be
    // found missing.
    if (n->record())
      framesOf[n->record()->Title] = filmFramePaths(catalog, fileTextsOf(*n->record())).size();
  }
  const std::map<std::string, std::size_t> expected{
      {"Filed Before", 0}, {"Film Two", 6}, {"Film Three", 6}, {"Noise", 0}};
  EXPECT_EQ(framesOf, expected);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path() / "films.frames"))
    ++files;
  // Two films with 6 frames each make 12 files; anything more would be a leftover.
  EXPECT_EQ(files, 12u) << "no picture beside them, no file left half-written";

  // A dry run writes no frames either.
  fs::remove_all(dir.path() / "films.frames");
  fs::copy_file(frames + "black_start.mkv", disc / "Film Four.mkv");
  const CliRun dry =
      runArgs({"scan", catalog, disc.string(), "--quality", "TS", "--frames", "--dry-run"});
  EXPECT_EQ(dry.status, kExitOk) << dry.err;
  EXPECT_FALSE(fs::exists(dir.path() / "films.frames"));
}

// Wrong arguments to scan are usage errors, but a folder that cannot be opened or an empty
// required field is a failure. For find each error is 2, so the missing catalog in the last row is
// not mistaken for a search without matches, which is 1. None of the failed scans may leave a
// catalog behind.
TEST_F(ScanCommandTest, ErrorsAndUsage) {
  const struct {
    Args args;
    int status;
    const char* err;
  } cases[] = {
      {{"scan", catalog, films()}, kExitUsage, "нужен --quality"},
      {{"scan", catalog, "--quality", "TS"}, kExitUsage, "нужны КАТАЛОГ и ПАПКА"},
      {{"scan", catalog, films(), "--quality"}, kExitUsage, "после --quality нужно значение"},
      {{"scan", catalog, films(), "--quality", "TS", "--force"}, kExitUsage, "неизвестный ключ"},
      {{"scan", catalog, catalog + ".none", "--quality", "TS"},
       kExitFailure,
       "Не удалось открыть папку"},
      {{"scan", catalog, films(), "--quality", "TS", "--type", ""},
       kExitFailure,
       "Пожалуйста заполните все поля, помеченные звездочкой"},
      {{"find", catalog}, 2, "kestrova-cli find КАТАЛОГ ТЕКСТ"},
      {{"find", catalog, ""}, 2, "пустой текст поиска"},
      {{"find", catalog, "x"}, 2, "не найден"},
  };
  for (const auto& c : cases) {
    const CliRun r = runArgs(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(catalog));
}

}  // namespace
}  // namespace kestrova::cli

/*
 * Runs the frames subcommand on small sample films and checks what it leaves in the folder beside
 * the catalog: films.pkb has its frames in films.frames. Frames are taken only of films already in
 * the catalog, so a test first files them through addFilms, then runs frames and lists the folder
 * with names(). Pruning goes the other way and starts from the files in the folder, removing those
 * whose film the catalog no longer holds. Exit code 1 stands for skipped files or a missing
 * catalog, 2 for a wrong command line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/cli_run.h"
#include "subcommands.h"
#include "temp_dir.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;
using cli::Args;

using test::CliRun;

CliRun run(const Args& args) {
  return test::runCliInProcess(args);
}

std::string fixture(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/frames/" + name;
}

// A folder that does not exist gives an empty list, since the error code keeps the iterator from
// throwing. The names are sorted because a directory is read in no fixed order and the lists are
// compared whole.
std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class FramesCommandTest : public ::testing::Test {
 protected:
  // Stays first, as the two paths below are made from it.
  TempDir dir;
  std::string catalog = dir.path("films.pkb");
  std::string folder = dir.path("films.frames");

  void addFilms(const Args& files) {
    Args args{"add", catalog, "--disc", "Диск 1", "--quality", "DVDRip", "--type", "CD"};
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(run(args).code, 0);
  }
};

TEST_F(FramesCommandTest, TakesTheFramesOfFiledFilmsAndSkipsTheRest) {
  addFilms({fixture("xvid_mp3.avi"), fixture("h264_aac.mkv")});
  const CliRun r = run({"frames", catalog, fixture("xvid_mp3.avi"), fixture("h264_aac.mkv"),
                        fixture("black_start.mkv"), dir.path("missing.mkv")});
  EXPECT_EQ(r.code, 1) << "files were skipped";
  EXPECT_NE(r.err.find("black_start.mkv: пропущен — этого фильма нет в каталоге"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("missing.mkv: пропущен"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Сняты кадры фильмов: 2, пропущено: 2"), std::string::npos) << r.out;
  // Six frames for each of the two films filed, and none for the two files skipped.
  EXPECT_EQ(names(folder).size(), 12u);

  // The catalog file is not touched.
  const auto before = fs::last_write_time(catalog);
  // Taking the frames of the same film again is no failure.
  EXPECT_EQ(run({"frames", catalog, fixture("h264_aac.mkv")}).code, 0);
  EXPECT_EQ(fs::last_write_time(catalog), before);
}

TEST_F(FramesCommandTest, PruneListsAndRemovesOnlyFramesOfFilmsNoLongerFiled) {
  addFilms({fixture("xvid_mp3.avi"), fixture("h264_aac.mkv")});
  ASSERT_EQ(run({"frames", catalog, fixture("xvid_mp3.avi"), fixture("h264_aac.mkv")}).code, 0);
  const auto all = names(folder);
  // A catalog of one of the two films, given a copy of the frames of both.
  const std::string smaller = dir.path("smaller.pkb");
  Args add{"add",    smaller,     "--disc",
           "Диск 1", "--quality", "DVDRip",
           "--type", "CD",        fixture("h264_aac.mkv")};
  // Frames are known by the film and not by the catalog: the same film filed here must claim the
  // files copied from the first catalog's folder.
  ASSERT_EQ(run(add).code, 0);
  fs::create_directory(dir.path("smaller.frames"));
  for (const std::string& n : all)
    fs::copy_file(folder + "/" + n, dir.path("smaller.frames/" + n));
  test::writeFile(dir.path("smaller.frames/notes.txt"), "mine");

  const CliRun dry = run({"frames", smaller, "--prune", "--dry-run"});
  EXPECT_EQ(dry.code, 0);
  // The twelve copied frames and notes.txt, all still there after a dry run.
  EXPECT_EQ(names(dir.path("smaller.frames")).size(), 13u);
  EXPECT_NE(dry.out.find("Будет удалено кадров: 6"), std::string::npos) << dry.out;

  const CliRun pruned = run({"frames", smaller, "--prune"});
  EXPECT_EQ(pruned.code, 0);
  EXPECT_NE(pruned.out.find("Удалено кадров: 6"), std::string::npos) << pruned.out;
  const auto left = names(dir.path("smaller.frames"));
  // The six frames of the film still filed, and notes.txt, which is no frame and so is not pruned.
  EXPECT_EQ(left.size(), 7u);
  // Every removed file was named, and the list of the dry run was the same.
  for (const std::string& n : all) {
    const bool kept = std::find(left.begin(), left.end(), n) != left.end();
    // Compares two yes-or-no answers: a name must be printed if the file went and must not be if
    // it stayed.
    EXPECT_EQ(pruned.out.find(n) != std::string::npos, !kept) << n;
    EXPECT_EQ(dry.out.find(n) != std::string::npos, !kept) << n;
  }
  EXPECT_EQ(names(folder), all) << "the first catalog's folder is its own";
}

TEST_F(FramesCommandTest, WrongCommandLinesChangeNothing) {
  // No catalog, nothing to do, pruning together with a film, a dry run without pruning, and an
  // unknown key.
  const Args cases[] = {
      {"frames"},
      {"frames", "films.pkb"},
      {"frames", "films.pkb", "--prune", "film.avi"},
      {"frames", "films.pkb", "--dry-run", "film.avi"},
      {"frames", "films.pkb", "--all", "film.avi"},
  };
  for (const Args& a : cases) {
    const CliRun r = run(a);
    EXPECT_EQ(r.code, 2) << a.size();
    EXPECT_NE(r.err.find("Использование"), std::string::npos);
  }
  // The command line itself is right here, so the missing catalog gives 1 and not 2.
  EXPECT_EQ(run({"frames", catalog, "--prune"}).code, 1) << "no catalog";
}

}  // namespace
}  // namespace kestrova::test

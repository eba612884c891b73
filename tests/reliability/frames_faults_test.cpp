// Frames under hostile and failing conditions, with real kestrova-cli processes and real
// faults: a link planted in place of a frame or of the frames folder, and a disk that
// takes no more bytes. Nothing is written or removed through a link, and a film ends with
// all of its frames or none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli_process.h"
#include "fault_harness.h"
#include "probe/film_frames.h"
#include "session/kept_frames.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"
#include "temp_dir.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

const std::string kFilm = KESTROVA_TEST_DATA "/frames/h264_aac.mkv";

class FramesFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const CliRun added = runCliProcess(
        {"add", catalog, "--disc", "Диск", "--quality", "TS", "--type", "CD", kFilm}, dir.str());
    ASSERT_EQ(added.status, 0) << added.err;
    Catalog c;
    Options o;
    CatalogStore().LoadData(catalog, c, o);
    const FiledFilm filed = filedFilmOf(c, kFilm);
    ASSERT_TRUE(filed.film) << filed.problem;
    film = *filed.film;
  }

  std::string frame(int n) const { return folder + "/" + frameFileName(filmFramesKey(film), n); }

  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string folder = dir.path("films.frames");
  FileTexts film;
};

TEST_F(FramesFaultsTest, AFrameReplacedByALinkIsNeverWrittenThrough) {
  const CliRun first = runCliProcess({"frames", catalog, kFilm}, dir.str());
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string victim = dir.write("diary.txt", "the user's own file");
  fs::remove(frame(2));
  fs::create_symlink(victim, frame(2));

  const CliRun again = runCliProcess({"frames", catalog, kFilm}, dir.str());
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("ссылка"), std::string::npos) << again.err;
  EXPECT_EQ(readFile(victim), "the user's own file");
  EXPECT_TRUE(fs::is_symlink(frame(2)));
  EXPECT_EQ(namesIn(folder).size(), 6u) << "no temporary left";

  // A clean-up of frames of films no longer filed, from a catalog without the film.
  {
    Catalog none;
    Options options;
    CatalogStore().SaveData(catalog, none, options);
  }
  const CliRun pruned = runCliProcess({"frames", catalog, "--prune"}, dir.str());
  EXPECT_EQ(pruned.status, 0) << pruned.err;
  EXPECT_NE(pruned.out.find("Удалено кадров: 5"), std::string::npos) << pruned.out;
  EXPECT_EQ(namesIn(folder), std::set<std::string>{fs::path(frame(2)).filename().string()});
  EXPECT_EQ(readFile(victim), "the user's own file");
}

TEST_F(FramesFaultsTest, AFramesFolderLinkedToAnotherCatalogsIsRefused) {
  // Another catalog with frames of a film this one does not hold.
  const std::string other = dir.path("other.pkb");
  FileTexts gone;
  gone.Title = "Gone";
  gone.FileSize = "123";
  saveFilmFrames(other, gone, std::vector<std::string>(6, "jpeg"));
  const auto othersFrames = namesIn(dir.path("other.frames"));
  fs::create_directory_symlink(dir.path("other.frames"), folder);

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"frames", catalog, "--prune"},
        std::vector<std::string>{"frames", catalog, "--prune", "--dry-run"},
        std::vector<std::string>{"frames", catalog, kFilm}}) {
    const CliRun run = runCliProcess(args, dir.str());
    EXPECT_EQ(run.status, 1) << args.back();
    EXPECT_NE(run.err.find("ссылка"), std::string::npos) << run.err;
  }
  EXPECT_EQ(namesIn(dir.path("other.frames")), othersFrames);
  EXPECT_TRUE(fs::is_symlink(folder));
}

// A disk that takes no more bytes (RLIMIT_FSIZE: a write past the limit fails) while the
// frames are written: the film is reported without frames and none of them is left, or,
// when it had frames before, those stay whole.
TEST_F(FramesFaultsTest, AFullDiskLeavesAllFramesOrNone) {
  const FilmFrames taken = takeFilmFrames(kFilm);
  ASSERT_TRUE(taken.ok()) << taken.problem;
  std::vector<std::size_t> sizes;
  for (const FilmFrame& f : taken.frames)
    sizes.push_back(f.jpeg.size());
  // The largest frame does not fit; the smaller ones before it do.
  const std::size_t largest = *std::max_element(sizes.begin(), sizes.end());
  ChildLimits full;
  full.fileSize = largest - 1;

  for (const bool hadFrames : {false, true}) {
    SCOPED_TRACE(hadFrames ? "over earlier frames" : "first frames");
    fs::remove_all(folder);
    std::vector<std::string> earlier;
    if (hadFrames) {
      earlier.assign(6, "earlier");
      saveFilmFrames(catalog, film, earlier);
    }
    const ChildEnd end = runInChild(
        [&] {
          const FramesTaken r = takeAndKeepFrames(catalog, kFilm, film);
          return r.ok() ? 0 : r.problem.find("кадр") != std::string::npos ? 1 : 2;
        },
        full);
    EXPECT_TRUE(end.exited && end.code == 1) << end.describe();
    EXPECT_EQ(FramesFolder(catalog).read(film), earlier);
    EXPECT_EQ(namesIn(folder).size(), earlier.size()) << "stray frames or temporaries";
  }

  // The same with frames of controlled sizes: three written before the fourth fails.
  fs::remove_all(folder);
  const std::string small(1000, 's'), big(100000, 'b');
  const ChildEnd end = saveInChild(
      [&] {
        saveFilmFrames(catalog, film, {small, small, small, big, small, small});
      },
      ChildLimits{50000, std::nullopt});
  EXPECT_TRUE(end.exited && end.code == kSaveRefused) << end.describe();
  EXPECT_TRUE(FramesFolder(catalog).read(film).empty());
  EXPECT_TRUE(namesIn(folder).empty()) << *namesIn(folder).begin();
}

}  // namespace
}  // namespace kestrova::test

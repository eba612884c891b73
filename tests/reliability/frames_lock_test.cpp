// The frames folder follows the catalog's lock, shown with real kestrova-cli processes: while
// another program holds the catalog (a save, or a clean-up that read it), neither a clean-up
// nor a writer of frames touches the folder; each waits its turn and then does its work.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "catalog/catalog.h"
#include "cli_process.h"
#include "store/catalog_lock.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"
#include "temp_dir.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

const std::string kFilm = KESTROVA_TEST_DATA "/frames/h264_aac.mkv";

std::size_t filesIn(const std::string& folder) {
  std::size_t n = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    ++n;
  return n;
}

class FramesLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const CliRun added = runCliProcess(
        {"add", catalog, "--disc", "Диск", "--quality", "TS", "--type", "CD", kFilm}, dir.str());
    ASSERT_EQ(added.status, 0) << added.err;
    // Frames of a film the catalog does not hold.
    FileTexts gone;
    gone.Title = "Gone";
    saveFilmFrames(catalog, gone, std::vector<std::string>(6, "jpeg"));
  }

  // Runs kestrova-cli with `args` while this process holds the catalog's lock for
  // `holdFor`; returns the run and how many files the frames folder had just before the
  // lock went.
  std::pair<CliRun, std::size_t> whileLocked(const std::vector<std::string>& args,
                                             std::chrono::milliseconds holdFor) {
    std::optional<CatalogLock> lock(std::in_place, catalog, CatalogLock::IfMissing::LeaveMissing);
    EXPECT_TRUE(lock->locked());
    auto run = std::async(std::launch::async, [&] { return runCliProcess(args, dir.str()); });
    std::this_thread::sleep_for(holdFor);
    const std::size_t before = filesIn(folder);
    lock.reset();
    return {run.get(), before};
  }

  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string folder = dir.path("films.frames");
};

TEST_F(FramesLockTest, ACleanUpWaitsForTheCatalogsWriter) {
  const auto [run, before] =
      whileLocked({"frames", catalog, "--prune"}, std::chrono::milliseconds(3000));
  EXPECT_EQ(before, 6u) << "nothing removed while the catalog was held";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("жду"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Удалено кадров: 6"), std::string::npos) << run.out;
  EXPECT_EQ(filesIn(folder), 0u);
}

TEST_F(FramesLockTest, AWriterOfFramesWaitsForTheCatalogsWriter) {
  // Long enough for the film's six frames to be decoded: only the lock keeps them out.
  const auto [run, before] =
      whileLocked({"frames", catalog, kFilm}, std::chrono::milliseconds(1500));
  EXPECT_EQ(before, 6u) << "no frame written while the catalog was held";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(filesIn(folder), 12u);
}

TEST_F(FramesLockTest, AWriterHeldTooLongIsToldSoAndWritesNothing) {
  // The frames are decoded before the lock is asked for, by a media worker the command
  // starts first: the hold outlasts both and the wait for the lock.
  const auto [run, before] =
      whileLocked({"frames", catalog, kFilm}, kCatalogLockWait + std::chrono::seconds(5));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("занят"), std::string::npos) << run.err;
  EXPECT_EQ(filesIn(folder), 6u);
}

}  // namespace
}  // namespace kestrova::test

// What writers killed midway leave behind — the temporary of a save, those of frames, the
// empty catalog a first save made to lock — goes with the next writer of the catalog, a
// real kestrova-cli process; what a live writer is still writing stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog.h"
#include "cli_process.h"
#include "fault_harness.h"
#include "store/atomic_file.h"
#include "store/catalog_lock.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"
#include "store/locked_temp.h"
#include "temp_dir.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;

// The names in `folder` that are temporaries: a dot and six letters or digits after a
// name of ours.
std::vector<std::string> temporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : namesIn(folder)) {
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && isTemporaryOf(name, name.substr(0, dot)) &&
        name.substr(0, dot).find('.') != std::string::npos)
      found.push_back(name);
  }
  return found;
}

// Waits until the child writes a byte to the pipe: it has reached the point to be killed.
void waitForSignal(int fd) {
  char c = 0;
  ASSERT_EQ(::read(fd, &c, 1), 1) << "the child ended before it was ready";
}

FileTexts filmTexts(const std::string& title) {
  FileTexts t;
  t.Title = title;
  t.FileSize = std::to_string(700 + title.size());
  return t;
}

class LeftoversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Catalog c;
    c.FillAviData("Диск", filmTexts("Брат"), "CD", "DVDRip");
    c.AddToData(c.CurrentData);
    Options o;
    CatalogStore().SaveData(catalog, c, o);
    saveFilmFrames(catalog, filmTexts("Брат"), std::vector<std::string>(6, "frame"));
    catalogBytes = readFile(catalog);
  }

  // A writer of the catalog, run as its own process: it takes the lock, so it is the one
  // that clears.
  CliRun nextWriter() { return runCliProcess({"sort", catalog}, dir.str()); }

  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string folder = dir.path("films.frames");
  std::string catalogBytes;
};

// A save killed after its new file was written and before it took the catalog's place;
// while its writer lives the next writer keeps the file, once it is dead the file goes.
TEST_F(LeftoversTest, ASavesTemporaryGoesOnlyOnceItsWriterIsDead) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  RunningChild saver([&]() -> int {
    ::close(ready[0]);
    writeFileAtomically(catalog, "new version", [&](int) {
      ::write(ready[1], "r", 1);
      ::pause();
    });
    return 0;
  });
  ::close(ready[1]);
  waitForSignal(ready[0]);
  ::close(ready[0]);
  const std::vector<std::string> left = temporariesIn(dir.str());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].starts_with("films.pkb.")) << left[0];

  CliRun run = nextWriter();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(temporariesIn(dir.str()), left) << "a live writer's file was taken";

  const ChildEnd end = saver.kill();
  EXPECT_EQ(end.signal, SIGKILL) << end.describe();
  run = nextWriter();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(temporariesIn(dir.str()).empty());
  EXPECT_EQ(namesIn(dir.str()), (std::set<std::string>{"films.pkb", "films.frames"}));
  Catalog c;
  Options o;
  const LoadResult loaded = CatalogStore().LoadData(catalog, c, o);
  EXPECT_TRUE(loaded.found && !loaded.partial) << "the catalog is whole";
}

// Writers of frames killed at random moments, until some left temporaries: each film keeps
// a whole set, and the next writer of the catalog clears the rest.
TEST_F(LeftoversTest, FramesTemporariesOfKilledWritersGo) {
  const std::string big(4 << 20, 'x');
  const std::vector<std::string> frames(6, big);
  std::vector<std::string> leftovers;
  for (int attempt = 0; attempt < 200 && leftovers.empty(); ++attempt) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    RunningChild writer([&]() -> int {
      ::close(ready[0]);
      ::write(ready[1], "r", 1);
      for (;;)
        saveFilmFrames(catalog, filmTexts("Брат"), frames);
    });
    ::close(ready[1]);
    waitForSignal(ready[0]);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + attempt * 7 % 100));
    writer.kill();
    leftovers = temporariesIn(folder);
  }
  ASSERT_FALSE(leftovers.empty()) << "no kill landed while frames were written";
  for (const std::string& name : leftovers)
    EXPECT_NE(name.find(".jpg."), std::string::npos) << name;

  const CliRun run = nextWriter();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(temporariesIn(folder).empty());
  const std::vector<std::string> kept = FramesFolder(catalog).read(filmTexts("Брат"));
  EXPECT_EQ(kept.size(), 6u);
  for (const std::string& f : kept)
    EXPECT_TRUE(f == "frame" || f == big) << "a cut picture of " << f.size() << " bytes";
}

// A frames writer alive in the middle of its work keeps its temporary.
TEST_F(LeftoversTest, ALiveFramesWritersTemporaryStays) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  RunningChild writer([&]() -> int {
    ::close(ready[0]);
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
    int error = 0;
    const auto temp = createLockedTemp(
        dir.get(), frameFileName(filmFramesKey(filmTexts("Брат")), 1), 0666, error);
    ::write(ready[1], temp ? "r" : "f", 1);
    ::pause();
    return 0;
  });
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(c, 'r');
  ASSERT_EQ(temporariesIn(folder).size(), 1u);
  EXPECT_EQ(nextWriter().status, 0);
  EXPECT_EQ(temporariesIn(folder).size(), 1u);
  writer.kill();
  EXPECT_EQ(nextWriter().status, 0);
  EXPECT_TRUE(temporariesIn(folder).empty());
}

// A first save killed while it held the lock leaves the empty file it made to lock; the
// next writer that gets the lock and saves nothing takes it away, as the first would have.
TEST_F(LeftoversTest, TheEmptyCatalogOfAnInterruptedFirstSaveGoes) {
  const std::string fresh = dir.path("fresh.pkb");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  RunningChild saver([&]() -> int {
    ::close(ready[0]);
    const CatalogLock lock(fresh, CatalogLock::IfMissing::Create);
    ::write(ready[1], "r", 1);
    ::pause();
    return 0;
  });
  ::close(ready[1]);
  waitForSignal(ready[0]);
  ::close(ready[0]);
  saver.kill();
  ASSERT_TRUE(fs::exists(fresh));
  EXPECT_EQ(fs::file_size(fresh), 0u);

  // An empty file is no catalog yet: the clean-up finds none, and the file goes.
  const CliRun run = runCliProcess({"frames", fresh, "--prune"}, dir.str());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("не найден"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(fresh));
}

}  // namespace
}  // namespace kestrova::test

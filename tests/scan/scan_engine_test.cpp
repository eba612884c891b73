/*
 * Runs scanFolder over real files in temporary folders and checks the candidates, the byte total,
 * the progress calls and the effect of a cancel. The fixture holds four .avi files, two of which
 * fail to probe, and a text file that must be left out, and the tests built on it rely on these
 * counts and on the order of the paths. Exact progress sequences are compared only with one probe
 * thread.
 */
#include "scan/scan_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "scan/scan_review.h"
#include "scan_fixtures.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

using test::SmallAvi;
using test::TempDir;
using test::writeSmallAvi;

class ScanEngineTest : public ::testing::Test {
 protected:
  // By path the order is Matrix.avi, then Making of.AVI, broken.avi and still.avi in extras, as
  // capitals sort before small letters; the tests index the candidates by it.
  void SetUp() override {
    writeSmallAvi(dir.path("Matrix.avi"));
    writeSmallAvi(dir.path("extras/Making of.AVI"), SmallAvi{.handler = "divx"});
    test::writeFileIn(dir.path("extras/broken.avi"), "RIFF");
    writeSmallAvi(dir.path("extras/still.avi"), SmallAvi{.frameCount = 0});
    test::writeFileIn(dir.path("readme.txt"), "not a film");
  }
  TempDir dir;
};

TEST_F(ScanEngineTest, ProbesEveryFileAndKeepsTheFailures) {
  const ScanResult scan = scanFolder(dir.str());
  ASSERT_EQ(scan.candidates.size(), 4u);
  EXPECT_FALSE(scan.cancelled);
  // Three AVI files of 320 bytes and the 4 bytes of broken.avi make 964: files that fail to probe
  // count, readme.txt does not.
  EXPECT_EQ(scan.totalBytes, 3 * 320u + 4u);

  const ScanCandidate& matrix = scan.candidates[0];
  EXPECT_EQ(matrix.path, scan.root + "/Matrix.avi");
  ASSERT_TRUE(matrix.probe.ok());
  EXPECT_EQ(matrix.probe.texts.Title, "Matrix");
  // 157500 frames of 40000 microseconds last 6300 seconds, which is 1:45:0 with the seconds not
  // padded.
  EXPECT_EQ(matrix.probe.texts.Duration, "1:45:0");
  EXPECT_TRUE(matrix.failure.empty());

  const ScanCandidate& making = scan.candidates[1];
  EXPECT_EQ(making.probe.texts.Title, "Making of");
  EXPECT_EQ(making.probe.texts.VideoCodec, "DivX 4");

  const ScanCandidate& broken = scan.candidates[2];
  EXPECT_FALSE(broken.probe.ok());
  // A result of 0 from rfind at position 0 means the failure starts with this text; what follows
  // the path is left open.
  EXPECT_EQ(broken.failure.rfind("Невозможно открыть " + broken.path, 0), 0u);
  EXPECT_EQ(scan.candidates[3].failure, "Floating point division by zero");

  const Catalog empty;
  const ScanReview review(scan, empty, "DVD Rip");
  EXPECT_EQ(review.rows()[2].state, ReviewState::Unreadable);
  EXPECT_EQ(review.rows()[3].state, ReviewState::Unreadable);
  EXPECT_EQ(review.checkedRows(), (std::vector<std::size_t>{0, 1}));
}

TEST_F(ScanEngineTest, ReportsProgressAndStopsWhenCancelledMidScan) {
  std::atomic<bool> cancel{false};
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  ScanOptions options;
  options.probeThreads = 1;  // one thread: the order of the calls is fixed
  options.cancel = &cancel;
  options.onProgress = [&](const ScanProgress& p) {
    seen.emplace_back(p.found, p.probed);
    // Cancelling from inside the callback makes the stopping point exact: two files are probed and
    // the other two never become candidates.
    if (p.probed == 2)
      cancel = true;
  };
  const ScanResult scan = scanFolder(dir.str(), options);
  EXPECT_TRUE(scan.cancelled);
  EXPECT_EQ(scan.candidates.size(), 2u);
  // The first four pairs come from the walk, the second {4, 0} falls between the walk and the
  // first probe, and the last two follow the probes.
  EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{
                      {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 0}, {4, 1}, {4, 2}}));
}

TEST_F(ScanEngineTest, AProgressIntervalKeepsTheEndOfEachPhase) {
  std::vector<std::pair<std::size_t, std::size_t>> seen;
  ScanOptions options;
  options.probeThreads = 1;
  // An hour never passes during the test, so only the calls that ignore the interval get through:
  // the first one and the end of each phase.
  options.progressInterval = std::chrono::hours(1);
  options.onProgress = [&](const ScanProgress& p) { seen.emplace_back(p.found, p.probed); };
  scanFolder(dir.str(), options);
  EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 0}, {4, 0}, {4, 4}}));
}

TEST(ScanEngine, SeveralProbeThreadsGiveTheSameListInPathOrder) {
  TempDir dir;
  for (int i = 0; i < 60; ++i) {
    writeSmallAvi(dir.path("d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".avi"),
                  SmallAvi{.frameCount = 1000 + i});
  }
  test::writeFileIn(dir.path("d3/broken.avi"), "");
  ScanOptions one;
  one.probeThreads = 1;
  ScanOptions four;
  four.probeThreads = 4;
  std::size_t lastProbed = 0;
  four.onProgress = [&](const ScanProgress& p) { lastProbed = p.probed; };

  const ScanResult a = scanFolder(dir.str(), one);
  const ScanResult b = scanFolder(dir.str(), four);
  ASSERT_EQ(a.candidates.size(), 61u);
  ASSERT_EQ(b.candidates.size(), a.candidates.size());
  for (std::size_t i = 0; i < a.candidates.size(); ++i) {
    EXPECT_EQ(b.candidates[i].path, a.candidates[i].path);
    // Titles come from the file names, which all differ, so a result stored under another file's
    // path would show here.
    EXPECT_EQ(b.candidates[i].probe.texts, a.candidates[i].probe.texts);
    EXPECT_EQ(b.candidates[i].failure, a.candidates[i].failure);
  }
  EXPECT_EQ(b.totalBytes, a.totalBytes);
  // Failed probes count as progress too: 60 films and the empty broken.avi.
  EXPECT_EQ(lastProbed, 61u);
}

}  // namespace
}  // namespace kestrova

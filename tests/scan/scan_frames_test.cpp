/*
 * Takes a disc the whole way from scan to stored frames: scanFolder, ScanReview, fileReview into
 * the catalog, framesJobsOf to pick the films just added, and takeFramesOf to take their frames.
 * The fixture copies three films into a temporary disc folder and files one of them beforehand, so
 * two are left to add. The second test skips the filing and builds its jobs by hand, to show that
 * a cancelled run or an empty catalog path leaves nothing on disk.
 */
#include "scan/scan_frames.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "commands/main_commands.h"
#include "store/frame_store.h"
#include "temp_dir.h"
#include "test_support.h"
#include "yes_ui.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::w;

std::string fixture(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/frames/" + name;
}

// A disc of three real films: one filed before, one whose pictures do not decode, one new.
class ScanFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(disc);
    fs::copy_file(fixture("xvid_mp3.avi"), disc + "/Filed.avi");
    fs::copy_file(fixture("h264_aac.mkv"), disc + "/New.mkv");
    fs::copy_file(fixture("undecodable.avi"), disc + "/Noise.avi");
    commands.IntInit(catalog);
    FormState& form = commands.form();
    ASSERT_TRUE(commands.ReadAviInfo(disc + "/Filed.avi"));
    form.cdName = "Old";
    form.type = "CD";
    // Must equal the quality given to the review below. Quality is part of what makes two films
    // the same, so another value would have Filed.avi added a second time under the same title.
    form.quality = "TS";
    ASSERT_EQ(commands.SD().outcome, AddResult::Outcome::Added);
  }

  // Members are built in the order of declaration: disc and catalog take their paths from dir, and
  // commands needs ui.
  test::TempDir dir;
  const std::string disc = dir.path("DISC");
  const std::string catalog = dir.path("films.pkb");
  test::YesUi ui;
  MainCommands commands{ui};
};

TEST_F(ScanFramesTest, TheFilmsAddedGetFramesNamedAsFiled) {
  const ScanResult scan = scanFolder(disc);
  ScanReview review(scan, commands.catalog(), "TS");
  ASSERT_EQ(review.size(), 3u);
  ASSERT_EQ(review.rows()[1].path, disc + "/New.mkv");
  // The new title differs from the file's name, so the job and the later search can succeed only
  // with the title as filed.
  review.setTitle(1, w("Новый фильм"));
  const FilingReport filed = fileReview(commands.session(), review, {.sameTitleAnswer = true});
  // Noise.avi is among the two: pictures that do not decode do not keep a film out of the catalog,
  // they only cost it its frames.
  ASSERT_EQ(filed.added, 2u);

  const std::vector<FramesJob> jobs = framesJobsOf(review, filed);
  ASSERT_EQ(jobs.size(), 2u) << "the film filed before is not added again";
  EXPECT_EQ(jobs[0].path, disc + "/New.mkv");
  EXPECT_EQ(jobs[0].film.Title, w("Новый фильм"));
  EXPECT_EQ(jobs[1].path, disc + "/Noise.avi");

  std::vector<std::pair<std::size_t, std::size_t>> progress;
  FramesRunOptions options;
  options.onProgress = [&](const FramesProgress& p) { progress.emplace_back(p.done, p.total); };
  const FramesRunReport report = takeFramesOf(catalog, jobs, options);
  // Counts films, not pictures: the one film taken here has six frames.
  EXPECT_EQ(report.taken, 1u);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_TRUE(report.failures[0].starts_with("Noise.avi: ")) << report.failures[0];
  EXPECT_FALSE(report.cancelled);
  ASSERT_FALSE(progress.empty());
  // The first call comes before any film is finished, and a film that fails still counts as done,
  // so the run ends at 2 of 2.
  EXPECT_EQ(progress.front(), std::make_pair(std::size_t{0}, std::size_t{2}));
  EXPECT_EQ(progress.back(), std::make_pair(std::size_t{2}, std::size_t{2}));

  // Found again through the catalog's own film, as the window and the page look for them.
  const Node* filmNode = commands.catalog().SearchNodeItem(w("Новый фильм"), NodeKind::Film);
  ASSERT_NE(filmNode, nullptr);
  EXPECT_EQ(filmFramePaths(catalog, fileTextsOf(*filmNode->record())).size(), 6u);
  EXPECT_EQ(describeFrames(report),
            (std::vector<std::string>{"Сняты кадры фильмов: 1", "Кадры не сняты: 1",
                                      report.failures[0]}));
}

TEST_F(ScanFramesTest, NothingIsWrittenWhenCancelledOrWithoutACatalogFile) {
  // Both jobs name real files that are given a title below, so neither a missing file nor a
  // missing title can be the reason that nothing is taken.
  std::vector<FramesJob> jobs = {{disc + "/New.mkv", {}}, {disc + "/Filed.avi", {}}};
  for (FramesJob& job : jobs)
    job.film.Title = "Film";
  const std::atomic<bool> cancelled{true};
  const struct {
    const char* what;
    std::string catalog;
    const std::atomic<bool>* cancel;
    bool reportCancelled;
    // A run cancelled at the start reports no failures, while a run without a catalog file reports
    // one for each of the two jobs.
    std::size_t failures;
  } cases[] = {
      {"cancelled before the first film", catalog, &cancelled, true, 0},
      {"a catalog not saved yet", "", nullptr, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FramesRunOptions options;
    options.cancel = c.cancel;
    const FramesRunReport report = takeFramesOf(c.catalog, jobs, options);
    EXPECT_EQ(report.taken, 0u);
    EXPECT_EQ(report.cancelled, c.reportCancelled);
    ASSERT_EQ(report.failures.size(), c.failures);
    for (const std::string& f : report.failures)
      EXPECT_NE(f.find("у каталога нет файла"), std::string::npos) << f;
    EXPECT_EQ(describeFrames(report).front(),
              c.reportCancelled ? "Сняты кадры фильмов: 0 (прервано)" : "Сняты кадры фильмов: 0");
    // The frames of films.pkb would be in films.frames beside it; with an empty catalog path the
    // same rule would leave a bare .frames in the working directory.
    EXPECT_FALSE(fs::exists(dir.path("films.frames")));
    EXPECT_FALSE(fs::exists(".frames"));
  }
}

}  // namespace
}  // namespace kestrova

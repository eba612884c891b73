/*
 * Builds scan results by hand, without real files, and checks how ScanReview turns them into rows
 * with a state, a detail text and a check mark. A row's state depends on the catalog, on the
 * quality chosen for the disc and on the rows before it in the list. The first tests look at what
 * the constructor proposes and classifies; the last one edits a review and follows the states as
 * they change.
 */
#include "scan/scan_review.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

// Duration and codec are fixed, so two films made here are the same film when title and size
// agree, and only namesakes when just the title does.
FileTexts texts(std::string title, std::string size = "700 MB") {
  FileTexts t;
  t.Title = std::move(title);
  t.FileSize = std::move(size);
  t.Duration = "1:45:0";
  t.VideoCodec = "XviD";
  return t;
}

// The width is set beside the texts, not in them, so that a test can see it reach the record.
ScanCandidate readable(std::string path, FileTexts t) {
  ScanCandidate c;
  c.path = std::move(path);
  c.size = 1000;
  c.probe.status = ProbeResult::Status::Ok;
  c.probe.texts = std::move(t);
  c.probe.Width = 640;
  return c;
}

// The failure text is what the row later shows as its detail.
ScanCandidate unreadable(std::string path) {
  ScanCandidate c;
  c.path = std::move(path);
  c.probe.status = ProbeResult::Status::Unreadable;
  c.failure = "Невозможно открыть " + c.path;
  return c;
}

// FillAviData leaves the record in CurrentData, which AddToData then files, so the two calls must
// stay in this order. The default quality matches the one the reviews are built with; otherwise no
// scanned film would equal a filed one.
void file(Catalog& c, std::string disc, const FileTexts& t, std::string quality = "DVD Rip") {
  c.FillAviData(disc, t, "CD", quality);
  c.AddToData(c.CurrentData);
}

class ScanReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file(catalog, "Old", texts("Matrix"));
    // The size differs from the default 700 MB, so a scanned "Alien" shares only the title with
    // this film.
    file(catalog, "Old", texts("Alien", "1 MB"));
  }
  Catalog catalog;
};

TEST_F(ScanReviewTest, ADiscWithADvdVideoFolderIsProposedAsADvd) {
  // 300'000'000 bytes alone would make a CD, so in the first two cases it is the folder that
  // raises the type, in either letter case and with or without a closing slash. The last case
  // becomes a DVD by size alone.
  const struct {
    const char* path;
    std::uint64_t bytes;
    const char* type;
  } cases[] = {
      {"/media/user/FILM/VIDEO_TS", 300'000'000, "DVD"},
      {"/media/user/FILM/video_ts/", 300'000'000, "DVD"},
      {"/media/user/FILM/Film.avi", 300'000'000, "CD"},
      {"/media/user/FILM/Film.avi", 800'000'000, "DVD"},
  };
  for (const auto& c : cases) {
    ScanResult scan;
    scan.root = "/media/user/FILM";
    scan.totalBytes = c.bytes;
    scan.candidates = {readable(c.path, texts("Film"))};
    EXPECT_EQ(ScanReview(scan, catalog, "DVD Rip").discType(), c.type) << c.path;
  }
}

TEST_F(ScanReviewTest, ClassifiesEachFileByTheAddCommandsRules) {
  ScanResult scan;
  scan.root = "/media/user/NEW_DISC";
  // One byte more than a CD holds.
  scan.totalBytes = 734003201;
  scan.candidates = {
      readable("/d/Matrix.avi", texts("Matrix")),              // filed on "Old" already
      readable("/d/Alien.avi", texts("Alien")),                // another "Alien" is filed
      readable("/d/ALIEN.avi", texts("ALIEN")),                // the first found differs in case
      readable("/d/Brazil.avi", texts("Brazil")),              //
      readable("/d/copy/Brazil.avi", texts("Brazil")),         // the same film again
      readable("/d/cut/Brazil.avi", texts("Brazil", "2 MB")),  // another film, same title
      unreadable("/d/broken.avi"),
      readable("/d/.avi", texts("")),
  };
  const ScanReview review(scan, catalog, "DVD Rip");

  EXPECT_EQ(review.discName(), "NEW_DISC");
  EXPECT_EQ(review.discType(), "DVD");
  // The detail names where the match was found: the disc for a film already filed, the earlier
  // file for a match within the list.
  const struct {
    ReviewState state;
    bool checked;
    const char* detail;
  } expected[] = {
      {ReviewState::InCatalog, false, "Фильм \"Matrix\" уже есть на диске \"Old\""},
      {ReviewState::SameTitle, true,
       "Фильм с названием \"Alien\" уже присутствует на одном из дисков"},
      {ReviewState::New, true, ""},
      {ReviewState::New, true, ""},
      {ReviewState::RepeatedInList, false, "Тот же фильм, что и в файле «/d/Brazil.avi»"},
      {ReviewState::SameTitle, true, "Такое же название у файла «/d/Brazil.avi»"},
      {ReviewState::Unreadable, false, "Невозможно открыть /d/broken.avi"},
      {ReviewState::NoTitle, false, "Введите название видео"},
  };
  ASSERT_EQ(review.size(), std::size(expected));
  for (std::size_t i = 0; i < review.size(); ++i) {
    const ReviewRow& row = review.rows()[i];
    EXPECT_EQ(row.state, expected[i].state) << i;
    EXPECT_EQ(row.checked, expected[i].checked) << i;
    EXPECT_EQ(row.stateDetail, expected[i].detail) << i;
  }
  // Only New and SameTitle rows start out checked; a duplicate, an unreadable file or a film
  // without a title has to be left out.
  EXPECT_EQ(review.checkedRows(), (std::vector<std::size_t>{1, 2, 3, 5}));
}

TEST_F(ScanReviewTest, ComparesTheRecordAsFiledWithItsTextsCut) {
  FileTexts longCodec = texts("Heat");
  // The filed codec has 24 characters and the scanned one 30. They match only because the review
  // cuts the text to 24 before it compares; the raw texts would give a film that merely shares its
  // title.
  longCodec.VideoCodec = std::string(24, 'A');
  file(catalog, "Old", longCodec);
  longCodec.VideoCodec = std::string(30, 'A');

  ScanResult scan;
  scan.root = "/d";
  scan.candidates = {readable("/d/Heat.avi", longCodec)};
  ScanReview review(scan, catalog, "DVD Rip");
  EXPECT_EQ(review.rows()[0].state, ReviewState::InCatalog);

  const AviInfoData record = review.recordOf(0);
  EXPECT_EQ(record.VideoCodec, std::string(24, 'A'));
  EXPECT_EQ(record.DiscName, "d");
  EXPECT_EQ(record.DiscType, "CD");
  EXPECT_EQ(record.Quality, "DVD Rip");
  EXPECT_EQ(record.Width, 640);
}

TEST_F(ScanReviewTest, EditsReclassifyButKeepTheCheckMarks) {
  ScanResult scan;
  scan.root = "/d";
  scan.candidates = {readable("/d/Matrix.avi", texts("Matrix")),
                     readable("/d/a/Brazil.avi", texts("Brazil")),
                     readable("/d/b/Brazil.avi", texts("Brazil"))};
  ScanReview review(scan, catalog, "DVD Rip");
  ASSERT_EQ(review.rows()[0].state, ReviewState::InCatalog);
  ASSERT_EQ(review.rows()[2].state, ReviewState::RepeatedInList);

  // Quality is part of the film: in another quality it is another film of the same title.
  review.setQuality("TS");
  EXPECT_EQ(review.rows()[0].state, ReviewState::SameTitle);
  // A SameTitle row starts out checked when a review is built, but a change of state after an edit
  // leaves the mark as it was.
  EXPECT_FALSE(review.rows()[0].checked);

  review.setTitle(2, "Brazil (director's cut)");
  EXPECT_EQ(review.rows()[2].state, ReviewState::New);
  EXPECT_EQ(review.rows()[2].texts.Title, "Brazil (director's cut)");
  EXPECT_FALSE(review.rows()[2].checked);

  // Now the same film as row 0, which is left unchecked and so will not be filed: filing
  // row 1 meets only the catalog's "Matrix".
  review.setTitle(1, "Matrix");
  EXPECT_EQ(review.rows()[1].state, ReviewState::SameTitle);
  // Row 0 will now be filed before row 1 with the same title, size and quality, so row 1 becomes
  // its repeat, though its own mark stays set.
  review.setChecked(0, true);
  EXPECT_EQ(review.rows()[1].state, ReviewState::RepeatedInList);
  EXPECT_TRUE(review.rows()[1].checked);
}

}  // namespace
}  // namespace kestrova

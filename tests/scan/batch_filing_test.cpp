/*
 * Files the checked rows of a scan review into a catalog in one batch and checks the outcome. A
 * ScanResult is turned into a ScanReview against the current catalog, fileReview applies it
 * through the session, and the FilingReport tells what was added, skipped, declined or refused.
 * ScriptedUi stands in for the user, so the tests can count questions and boxes. The review must
 * be built before filing, and its row states reflect the catalog at that moment.
 */
#include "scan/batch_filing.h"

#include <gtest/gtest.h>

#include <deque>

#include "commands/main_commands.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

// Answers questions from a script and records every question and box.
class ScriptedUi : public UserInterface {
 public:
  // Used from the front, one per question. When the script runs out the answer is no, so an
  // unexpected question declines instead of filing.
  std::deque<bool> answers;
  std::vector<std::string> questions;  // "caption: text"
  std::vector<std::string> boxes;

  bool askYesNo(const std::string& text, const std::string& caption) override {
    questions.push_back(caption + ": " + text);
    if (answers.empty())
      return false;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void showInfo(const std::string& text) override { boxes.push_back("info: " + text); }
  void showError(const std::string& text) override { boxes.push_back("error: " + text); }
  std::optional<std::string> chooseAviFile() override { return std::nullopt; }
  std::optional<std::string> chooseCatalogFile() override { return std::nullopt; }
  std::optional<std::string> chooseReportFile(int, const std::string&) override {
    return std::nullopt;
  }
  void openUrl(const std::string&) override {}
};

FileTexts texts(std::string title, std::string size = "700 MB") {
  FileTexts t;
  t.Title = std::move(title);
  t.FileSize = std::move(size);
  t.Duration = "1:45:0";
  return t;
}

// A successfully probed film. The numbers are the same for all of them, so a test can see that
// they reach the filed record and not just the texts.
ScanCandidate candidate(std::string path, FileTexts t) {
  ScanCandidate c;
  c.path = std::move(path);
  c.probe.status = ProbeResult::Status::Ok;
  c.probe.texts = std::move(t);
  c.probe.Width = 720;
  c.probe.Height = 576;
  c.probe.FrameCount = 99;
  return c;
}

class BatchFilingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "Matrix" has the default size and so equals the candidate of that name, which makes it a
    // duplicate. "Alien" is filed with 1 MB against the candidate's 700 MB, so only the title
    // matches and the question applies.
    fileDirect("Old", texts("Matrix"));
    fileDirect("Other", texts("Alien", "1 MB"));
  }
  // Goes straight to the catalog, past the session, so preparing a test asks nothing and leaves
  // the script untouched.
  void fileDirect(std::string disc, const FileTexts& t) {
    commands.catalog().FillAviData(disc, t, "CD", "DVD Rip");
    commands.catalog().AddToData(commands.catalog().CurrentData);
  }
  std::vector<std::string> titlesOf(const Node* disc) const {
    std::vector<std::string> titles;
    for (int i = 0; i < disc->childCount(); ++i)
      titles.push_back(disc->child(i)->text());
    return titles;
  }
  ScanResult scanOf(std::vector<ScanCandidate> candidates) {
    ScanResult scan;
    // The last part of the root becomes the suggested disc name, here "NEW".
    scan.root = "/media/user/NEW";
    scan.candidates = std::move(candidates);
    return scan;
  }

  // Declared before commands, which is constructed with it: members are built in declaration
  // order.
  ScriptedUi ui;
  MainCommands commands{ui};
};

TEST_F(BatchFilingTest, FilesTheCheckedFilmsUnderANewDiscAndCollectsDuplicates) {
  commands.options().SortCB = true;
  ScanReview review(scanOf({candidate("/n/Zorro.avi", texts("Zorro")),
                            candidate("/n/Matrix.avi", texts("Matrix")),
                            candidate("/n/Brazil.avi", texts("Brazil")),
                            candidate("/n/x/Brazil.avi", texts("Brazil"))}),
                    commands.catalog(), "DVD Rip");
  // Rows count from 0, so 1 is "Matrix" and 3 is the second "Brazil". They are checked by hand to
  // get them past the review and into the filing rules.
  review.setChecked(1, true);  // already filed on "Old": the duplicate rule refuses it
  review.setChecked(3, true);  // the same film as row 2: refused once row 2 is filed
  review.setDiscType("DVD");

  const FilingReport report = fileReview(commands.session(), review, {});

  EXPECT_EQ(report.added, 2u);
  // Each line gives the file name and the disc that already holds the film. For the second Brazil
  // that is "NEW", so duplicates are looked up in the catalog as it grows during the batch.
  EXPECT_EQ(report.skipped,
            (std::vector<std::string>{"Matrix.avi: Фильм \"Matrix\" уже есть на диске \"Old\"",
                                      "Brazil.avi: Фильм \"Brazil\" уже есть на диске \"NEW\""}));
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(ui.boxes.empty());  // one summary instead of a box per film
  // Sorted once at the end: discs and films in name order.
  CatalogTree& tree = commands.tree();
  ASSERT_EQ(tree.topLevelCount(), 3);
  // Three discs remain: the new one sorts ahead of "Old" and "Other" although it was added last.
  const Node* disc = tree.topLevel(0);
  EXPECT_EQ(disc->text(), "NEW");
  EXPECT_EQ(titlesOf(disc), (std::vector<std::string>{"Brazil", "Zorro"}));
  const AviInfoData& filed = *disc->child(0)->record();
  EXPECT_EQ(filed.DiscType, "DVD");
  EXPECT_EQ(filed.Quality, "DVD Rip");
  EXPECT_EQ(filed.Width, 720);
  EXPECT_EQ(filed.FrameCount, 99);
  EXPECT_EQ(describeFiling(report)[0], "Добавлено фильмов: 2");
}

TEST_F(BatchFilingTest, AsksAboutAnExistingDiscOnceForTheWholeBatch) {
  // Each answer gets its own user interface and catalog, since filing in the first pass would
  // change what the second one finds.
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    ScriptedUi local;
    MainCommands commands2{local};
    commands2.options().SortCB = true;
    commands2.catalog().FillAviData("Zeta", texts("Old film"), "CD", "TS");
    commands2.catalog().AddToData(commands2.catalog().CurrentData);
    commands2.catalog().FillAviData(w("Мои"), texts("Other film"), "CD", "TS");
    commands2.catalog().AddToData(commands2.catalog().CurrentData);

    ScanResult scan = scanOf({candidate("/a.avi", texts("C")), candidate("/b.avi", texts("A")),
                              candidate("/c.avi", texts("B"))});
    scan.root = "/media/user/МОИ";  // the existing disc, in other letter case
    const ScanReview review(scan, commands2.catalog(), "TS");
    // One answer is enough for three films. Asking per film would show up in the number of
    // questions.
    local.answers = {yes};

    const FilingReport report = fileReview(commands2.session(), review, {});

    ASSERT_EQ(local.questions.size(), 1u);
    EXPECT_EQ(local.questions[0],
              "Диск уже сушествует: Диск с именем \"Мои\" уже существует, хотите добавить в него?");
    EXPECT_EQ(report.added, yes ? 3u : 0u);
    // Declining the disc is counted apart from films skipped one by one, and it covers the whole
    // batch.
    EXPECT_EQ(report.discDeclinedFilms, yes ? 0u : 3u);
    EXPECT_EQ(report.declinedDisc, yes ? "" : "Мои");  // as filed, not as typed
    // The name order runs after both answers; Cyrillic sorts after Latin.
    const Node* mine = commands2.tree().topLevel(1);
    EXPECT_EQ(mine->text(), w("Мои"));
    EXPECT_EQ(titlesOf(mine), yes ? (std::vector<std::string>{"A", "B", "C", "Other film"})
                                  : std::vector<std::string>{"Other film"});
  }
}

TEST_F(BatchFilingTest, TheSameTitleQuestionIsAnsweredByThePolicyOrAskedPerFilm) {
  const ScanResult scan =
      scanOf({candidate("/n/Alien.avi", texts("Alien")), candidate("/n/Heat.avi", texts("Heat"))});
  {
    const ScanReview review(scan, commands.catalog(), "DVD Rip");
    ASSERT_EQ(review.rows()[0].state, ReviewState::SameTitle);
    // A title match alone leaves the row checked, so the film goes on to filing, where the
    // question is settled.
    ASSERT_TRUE(review.rows()[0].checked);
    // A preset answer replaces the question for every film. Both films land on the new disc "NEW",
    // which the next block relies on.
    const FilingReport report = fileReview(commands.session(), review, {.sameTitleAnswer = true});
    EXPECT_EQ(report.added, 2u);
    EXPECT_TRUE(ui.questions.empty());
  }
  {
    ScanReview review(scan, commands.catalog(), "TS");
    ui.answers = {false, true};  // "Alien": no; "Heat" (filed above as DVD Rip): yes
    const FilingReport report = fileReview(commands.session(), review, {});
    // Two scripted answers meet three questions. "Alien" is declined and skipped, "Heat" is
    // accepted, and the question about the disc finds the script empty and gets no, so "Heat" ends
    // up in discDeclinedFilms and nothing is added.
    ASSERT_EQ(ui.questions.size(), 3u);  // Alien, Heat, then the disc "NEW" made above
    EXPECT_EQ(ui.questions[0],
              "Предупреждение: Фильм с названием \"Alien\" уже присутствует на одном из "
              "дисков. Продолжить добавление?");
    EXPECT_EQ(report.added, 0u);
    EXPECT_EQ(report.discDeclinedFilms, 1u);
    ASSERT_EQ(report.skipped.size(), 1u);
    // rfind from position 0 tests for a prefix, leaving the rest of the message open.
    EXPECT_EQ(report.skipped[0].rfind("Alien.avi: Фильм с названием \"Alien\"", 0), 0u);
  }
}

TEST_F(BatchFilingTest, AnEmptyDiscFieldRefusesTheBatch) {
  // The last argument is blank here, where the other tests pass a quality such as "TS"; the disc
  // name still comes from the root.
  ScanReview review(scanOf({candidate("/n/Heat.avi", texts("Heat"))}), commands.catalog(), "");
  const std::size_t before = commands.tree().count();
  const FilingReport report = fileReview(commands.session(), review, {});
  EXPECT_EQ(report.refused, "Пожалуйста заполните все поля, помеченные звездочкой");
  // The refusal comes before anything is filed, so not even an empty disc node may appear in the
  // tree.
  EXPECT_EQ(commands.tree().count(), before);
  // A refused batch is described by its reason alone, without a line of counts.
  EXPECT_EQ(describeFiling(report), std::vector<std::string>{report.refused});
}

}  // namespace
}  // namespace kestrova

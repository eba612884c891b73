// The state that the whole-disc review shows for a row is what filing the checked rows then
// does: the review's states come from a dry run of the very filing, and this checks it over
// thousands of random catalogs and discs full of near-duplicates.

#include <gtest/gtest.h>

#include <random>

#include "commands/main_commands.h"
#include "scan/batch_filing.h"
#include "scan/scan_review.h"
#include "test_support.h"
#include "yes_ui.h"

namespace kestrova {
namespace {

using test::w;
using Outcome = AddResult::Outcome;

bool agrees(ReviewState state, const AddResult& r) {
  switch (state) {
    case ReviewState::New:
      return r.outcome == Outcome::Added && !r.askedSameTitle;
    case ReviewState::SameTitle:
      return r.outcome == Outcome::Added && r.askedSameTitle;
    case ReviewState::InCatalog:
      return r.outcome == Outcome::Duplicate && r.earlierFilm == AddResult::kNone;
    case ReviewState::RepeatedInList:
      return r.outcome == Outcome::Duplicate;
    case ReviewState::NoTitle:
      return r.outcome == Outcome::Incomplete;
    case ReviewState::Unreadable:
      return false;  // never filed
  }
  return false;
}

TEST(ReviewAgainstFiling, EveryCheckedRowIsFiledAsItsStateSaid) {
  // Titles that fold alike or differ only in what a reload trims; sizes likewise.
  const std::vector<std::string> titles = {"Matrix", "MATRIX", "matrix", w("Ёлки"), w("ёлки"),
                                           "Alien",  "Alien ", "Heat",   ""};
  const std::vector<std::string> sizes = {"700 MB", "700 MB ", "1 GB"};
  const std::vector<std::string> discs = {"Old", "OLD", "New", w("Диск"), w("ДИСК")};
  std::mt19937 random(424242);
  auto pick = [&](const std::vector<std::string>& from) -> const std::string& {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
  };
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };

  std::size_t rowsFiled = 0;
  for (int round = 0; round < 2000; ++round) {
    test::YesUi ui;
    MainCommands commands(ui);
    commands.options().SortCB = chance(50);
    commands.options().AddToDiscCB = chance(50);
    const int films = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < films; ++i) {
      FileTexts t;
      t.Title = pick(titles).empty() ? "x" : pick(titles);
      t.FileSize = pick(sizes);
      commands.catalog().FillAviData(pick(discs), t, "CD", chance(70) ? "DVD Rip" : "TS");
      commands.catalog().AddToData(commands.catalog().CurrentData);
    }

    ScanResult scan;
    scan.root = "/media/" + pick(discs);
    const int files = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < files; ++i) {
      ScanCandidate c;
      c.path = "/d/" + std::to_string(i) + ".avi";
      c.probe.status = chance(90) ? ProbeResult::Status::Ok : ProbeResult::Status::Unreadable;
      c.probe.texts.Title = pick(titles);
      c.probe.texts.FileSize = pick(sizes);
      scan.candidates.push_back(c);
    }
    ScanReview review(scan, commands.catalog(), "DVD Rip");
    review.setDiscType("CD");
    // The user edits: a title, a check mark here and there.
    for (std::size_t i = 0; i < review.size(); ++i) {
      if (chance(15))
        review.setTitle(i, pick(titles));
      if (review.rows()[i].readable && chance(30))
        review.setChecked(i, !review.rows()[i].checked);
    }

    const std::vector<ReviewRow> shown = review.rows();
    const FilingReport report = fileReview(commands.session(), review, {.sameTitleAnswer = true});
    ASSERT_TRUE(report.refused.empty());
    std::size_t checkedReadable = 0;
    for (const ReviewRow& row : shown)
      checkedReadable += row.checked && row.readable;
    ASSERT_EQ(report.rows.size(), checkedReadable);
    for (const auto& [row, result] : report.rows) {
      EXPECT_TRUE(agrees(shown[row].state, result))
          << "round " << round << ", row " << row << ": state «"
          << reviewStateText(shown[row].state) << "», filing: " << result.message;
    }
    rowsFiled += report.rows.size();
  }
  EXPECT_GT(rowsFiled, 3000u);  // the rounds did file films, not only skip them
}

}  // namespace
}  // namespace kestrova

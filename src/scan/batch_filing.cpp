/*
 * Files the checked rows of a scan review into the catalog and words the outcome for the user.
 * fileReview feeds the rows one by one through a single FilingRun and stores each result with its
 * row index in a FilingReport. describeFiling turns that report into lines, while describeNotAdded
 * sets it against the whole review, so it needs the review the report was made from, with its rows
 * unchanged.
 */
#include "scan/batch_filing.h"

#include <filesystem>
#include <map>

#include "session/filing.h"
#include "session/session_messages.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

// The questions of the add rules put to the user, the same-title one perhaps answered by
// the policy.
class ReviewQuestions : public AskTheUser {
 public:
  // Keeps a reference to the policy, which must outlive this object.
  ReviewQuestions(UserInterface& ui, const FilingPolicy& policy)
      : AskTheUser(ui), policy_(policy) {}
  // Presence of the answer is tested, not its value: a policy holding false declines every such
  // film without asking, and only nullopt reaches the user.
  bool fileDespiteSameTitle(const std::string& text, const std::string& caption) override {
    return policy_.sameTitleAnswer ? *policy_.sameTitleAnswer
                                   : AskTheUser::fileDespiteSameTitle(text, caption);
  }

 private:
  const FilingPolicy& policy_;
};

std::string fileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

// The three disc fields are checked before the run starts, so a refusal asks nothing and leaves
// rows empty.
FilingReport fileReview(CatalogSession& session, const ScanReview& review,
                        const FilingPolicy& policy) {
  FilingReport report;
  if (review.discName().empty() || review.discType().empty() || review.quality().empty()) {
    report.refused = messages::kMissingFields;
    return report;
  }

  ReviewQuestions questions(session.ui(), policy);
  FilingRun run = session.filing(questions);
  for (std::size_t i : review.checkedRows()) {
    const ReviewRow& row = review.rows()[i];
    if (!row.readable)
      continue;  // nothing to file
    // The reference points into report.rows and holds only until the next emplace_back, which may
    // move the rows.
    const AddResult& result =
        report.rows.emplace_back(FilingReport::Row{i, run.file(review.recordOf(i))}).result;
    using Outcome = AddResult::Outcome;
    switch (result.outcome) {
      case Outcome::Added:
        ++report.added;
        break;
      case Outcome::DiscDeclined:
        ++report.discDeclinedFilms;
        // The catalog's texts are Windows-1251, so the name is converted for the UTF-8 report.
        if (const Node* disc = session.catalog().SearchNodeItem(review.discName(), NodeKind::Disc))
          report.declinedDisc = cp1251ToUtf8(disc->text());  // the disc's own letter case
        break;
      case Outcome::SameTitleDeclined:
        report.skipped.push_back(fileNameOf(row.path) + ": " + result.message + " — нет");
        break;
      case Outcome::Duplicate:
      case Outcome::Incomplete:
        report.skipped.push_back(fileNameOf(row.path) + ": " + result.message);
        break;
    }
  }
  run.finish();
  return report;
}

// Films declined with their disc are counted apart from the skipped ones. With 5 added, 2 declined
// and 1 duplicate the result is four lines: three counts and the duplicate's own line.
std::vector<std::string> describeFiling(const FilingReport& report) {
  if (!report.refused.empty())
    return {report.refused};
  std::vector<std::string> lines{"Добавлено фильмов: " + std::to_string(report.added)};
  if (report.discDeclinedFilms > 0) {
    lines.push_back("Не добавлено в диск \"" + report.declinedDisc +
                    "\" (ответ «нет»): " + std::to_string(report.discDeclinedFilms));
  }
  if (!report.skipped.empty()) {
    lines.push_back("Пропущено: " + std::to_string(report.skipped.size()));
    lines.insert(lines.end(), report.skipped.begin(), report.skipped.end());
  }
  return lines;
}

std::vector<std::string> describeNotAdded(const ScanReview& review, const FilingReport& report) {
  std::map<std::string, std::size_t> why;  // reason → files
  // Marks the review rows that reached filing; unchecked and unreadable ones stay false and are
  // explained by their state below.
  std::vector<bool> tried(review.size(), false);
  using Outcome = AddResult::Outcome;
  for (const auto& [row, result] : report.rows) {
    tried[row] = true;
    switch (result.outcome) {
      case Outcome::Added:
        break;
      case Outcome::Duplicate:
        ++why[result.earlierFilm == AddResult::kNone ? "уже в каталоге" : "повтор в списке"];
        break;
      case Outcome::SameTitleDeclined:
        ++why["такое название уже есть, ответ «нет»"];
        break;
      case Outcome::DiscDeclined:
        ++why["диск уже существует, ответ «нет»"];
        break;
      case Outcome::Incomplete:
        ++why["нет названия"];
        break;
    }
  }
  for (std::size_t i = 0; i < review.size(); ++i) {
    if (!tried[i]) {
      const ReviewState state = review.rows()[i].state;
      // New and SameTitle do not themselves prevent filing, so such a row was left out by its
      // check box; for other states the state text is the reason.
      ++why[state == ReviewState::New || state == ReviewState::SameTitle
                ? std::string("не отмечен")
                : std::string(reviewStateText(state))];
    }
  }
  std::size_t total = 0;
  for (const auto& [reason, files] : why)
    total += files;
  // Ten rows with 7 added, 2 already in the catalog and 1 unchecked give a total of 3 and two
  // reason lines, in the map's byte order.
  if (total == 0)
    return {};
  std::vector<std::string> lines{"Не добавлено файлов: " + std::to_string(total)};
  for (const auto& [reason, files] : why)
    lines.push_back("  " + reason + ": " + std::to_string(files));
  return lines;
}

}  // namespace kestrova

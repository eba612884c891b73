#include "scan/batch_filing.h"

#include <filesystem>

#include "commands/filing.h"
#include "commands/messages.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

// The questions of the add rules put to the user, the same-title one perhaps answered by
// the policy.
class ReviewQuestions : public AskTheUser {
 public:
  ReviewQuestions(UserInterface& ui, const FilingPolicy& policy)
      : AskTheUser(ui), policy_(policy) {}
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

FilingReport fileReview(MainCommands& commands, UserInterface& ui, const ScanReview& review,
                        const FilingPolicy& policy) {
  FilingReport report;
  if (review.discName().empty() || review.discType().empty() || review.quality().empty()) {
    report.refused = messages::kMissingFields;
    return report;
  }

  ReviewQuestions questions(ui, policy);
  FilingRun run(commands.catalog(), commands.options(), questions);
  for (std::size_t i : review.checkedRows()) {
    const ReviewRow& row = review.rows()[i];
    if (!row.readable)
      continue;  // nothing to file
    const AddResult& result = report.rows.emplace_back(i, run.file(review.recordOf(i))).result;
    using Outcome = AddResult::Outcome;
    switch (result.outcome) {
      case Outcome::Added:
        ++report.added;
        break;
      case Outcome::DiscDeclined:
        ++report.discDeclinedFilms;
        if (const Node* disc = commands.catalog().SearchNodeItem(review.discName(), NodeKind::Disc))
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

}  // namespace kestrova

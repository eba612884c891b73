#include "scan/batch_filing.h"

#include "commands/messages.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

// The window's questions and boxes while a batch is filed: the duplicate boxes are kept
// for the report, the same-title question may be answered by the policy, the rest goes on.
class FilingUi : public UserInterface {
 public:
  FilingUi(UserInterface& ui, const FilingPolicy& policy) : ui_(ui), policy_(policy) {}

  bool askYesNo(const std::string& text, const std::string& caption) override {
    if (policy_.sameTitleAnswer && caption == messages::kSameTitleCaption &&
        text.starts_with(messages::kSameTitlePrefix)) {
      return *policy_.sameTitleAnswer;
    }
    return ui_.askYesNo(text, caption);
  }
  void showInfo(const std::string&) override {}  // the add result carries the text
  void showError(const std::string& text) override { ui_.showError(text); }
  std::optional<std::string> chooseAviFile() override { return ui_.chooseAviFile(); }
  std::optional<std::string> chooseCatalogFile() override { return ui_.chooseCatalogFile(); }
  std::optional<std::string> chooseReportFile(int filterIndex,
                                              const std::string& initialPath) override {
    return ui_.chooseReportFile(filterIndex, initialPath);
  }
  void openUrl(const std::string& url) override { ui_.openUrl(url); }

 private:
  UserInterface& ui_;
  const FilingPolicy& policy_;
};

std::string fileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FilingReport fileReview(MainCommands& commands, UserInterface& ui, const ScanReview& review,
                        const FilingPolicy& policy) {
  FilingReport report;
  if (review.discName.empty() || review.discType.empty() || review.quality().empty()) {
    report.refused = messages::kMissingFields;
    return report;
  }

  FilingUi filingUi(ui, policy);
  AddBatch batch(commands, &filingUi);
  for (std::size_t i : review.checkedRows()) {
    const ReviewRow& row = review.rows()[i];
    FormState& form = commands.form();
    form.cdName = review.discName;
    form.type = review.discType;
    form.quality = review.quality();
    form.file = row.texts;
    // What the probe leaves in the current film and FillAviData keeps.
    AviInfoData& current = commands.catalog().CurrentData;
    current.Width = row.Width;
    current.Height = row.Height;
    current.FrameCount = row.FrameCount;

    const AddResult result = batch.add();
    using Outcome = AddResult::Outcome;
    switch (result.outcome) {
      case Outcome::Added:
        ++report.added;
        break;
      case Outcome::DiscDeclined:
        ++report.discDeclinedFilms;
        if (const Node* disc = commands.catalog().SearchNodeItem(review.discName, NodeKind::Disc))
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
  batch.finish();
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

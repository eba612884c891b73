#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "session/user_interface.h"

namespace kestrova::test {

// A front end that answers from a script and records what it was shown. A question or a
// dialog that the script did not expect fails the test and is answered No / cancel.
class ScriptedUi : public UserInterface {
 public:
  struct Question {
    std::string text;
    std::string caption;
  };
  struct ReportDialog {
    int filterIndex;
    std::string initialPath;
    std::string filters;
  };

  std::deque<bool> answers;
  // Answers to the questions that have "Отмена" as well; when none is scripted, the next of
  // `answers` gives Yes or No.
  std::deque<Answer> threeWayAnswers;
  std::deque<ChangedFileAnswer> changedFileAnswers;
  std::deque<std::optional<std::string>> catalogSaveFiles;
  std::vector<std::string> changedFileQuestions;
  std::deque<std::optional<std::string>> aviFiles, catalogFiles, reportFiles;
  // The filter each report dialog is left on; the preselected one when the queue is empty.
  std::deque<int> reportFilters;

  std::vector<Question> questions;
  std::vector<std::string> infos, errors, urls;
  std::vector<ReportDialog> reportDialogs;
  int formChanges = 0;
  int tooltipChanges = 0;

  bool askYesNo(const std::string& text, const std::string& caption) override {
    questions.push_back({text, caption});
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << caption << ": " << text;
      return false;
    }
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  Answer askYesNoCancel(const std::string& text, const std::string& caption) override {
    if (threeWayAnswers.empty())
      return askYesNo(text, caption) ? Answer::Yes : Answer::No;
    questions.push_back({text, caption});
    const Answer a = threeWayAnswers.front();
    threeWayAnswers.pop_front();
    return a;
  }
  ChangedFileAnswer askFileChanged(const std::string& text) override {
    changedFileQuestions.push_back(text);
    if (changedFileAnswers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
      return ChangedFileAnswer::Cancel;
    }
    const ChangedFileAnswer a = changedFileAnswers.front();
    changedFileAnswers.pop_front();
    return a;
  }
  std::optional<std::string> chooseCatalogSaveFile(const std::string&) override {
    return next(catalogSaveFiles, "catalog save");
  }
  void showInfo(const std::string& text) override { infos.push_back(text); }
  void showError(const std::string& text) override { errors.push_back(text); }

  std::optional<std::string> chooseAviFile() override { return next(aviFiles, "AVI"); }
  std::optional<std::string> chooseCatalogFile() override { return next(catalogFiles, "catalog"); }
  std::optional<std::string> chooseReportFile(int filterIndex,
                                              const std::string& initialPath) override {
    reportDialogs.push_back({filterIndex, initialPath, ""});
    return next(reportFiles, "report");
  }
  std::optional<ReportChoice> chooseReportTarget(std::string_view filters, int filterIndex,
                                                 const std::string& initialPath) override {
    reportDialogs.push_back({filterIndex, initialPath, std::string(filters)});
    auto path = next(reportFiles, "report");
    int chosen = filterIndex;
    if (!reportFilters.empty()) {
      chosen = reportFilters.front();
      reportFilters.pop_front();
    }
    if (!path)
      return std::nullopt;
    return ReportChoice{*path, chosen};
  }
  void openUrl(const std::string& url) override { urls.push_back(url); }
  void formChanged() override { ++formChanges; }
  void tooltipsChanged() override { ++tooltipChanges; }

  // Whether every scripted answer and file was used.
  bool scriptUsed() const {
    return answers.empty() && aviFiles.empty() && catalogFiles.empty() && reportFiles.empty() &&
           threeWayAnswers.empty() && changedFileAnswers.empty() && catalogSaveFiles.empty();
  }

 private:
  static std::optional<std::string> next(std::deque<std::optional<std::string>>& queue,
                                         const char* what) {
    if (queue.empty()) {
      ADD_FAILURE() << "unexpected " << what << " dialog";
      return std::nullopt;
    }
    auto chosen = queue.front();
    queue.pop_front();
    return chosen;
  }
};

}  // namespace kestrova::test

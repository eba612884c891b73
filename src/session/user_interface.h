#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// What the commands need from a front end: the question and message boxes, the file
// dialogs and the shell. Texts and paths are UTF-8. The desktop program implements it with
// QMessageBox and QFileDialog, kestrova-cli with the terminal, tests with a script. A front
// end without dialogs or a shell keeps their defaults: nothing chosen, nothing opened.
class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A Yes/No question box; true only for Yes.
  virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;

  enum class Answer { Yes, No, Cancel };
  // A question box with a third answer, "Отмена", which Esc and the box's close button
  // give as well: the user keeps everything as it is.
  virtual Answer askYesNoCancel(const std::string& text, const std::string& caption) {
    return askYesNo(text, caption) ? Answer::Yes : Answer::No;
  }
  enum class ChangedFileAnswer { Merge, Replace, Cancel };
  // "Файл каталога изменён другой программой": "Объединить", "Заменить" or "Отмена".
  virtual ChangedFileAnswer askFileChanged(const std::string& /*text*/) {
    return ChangedFileAnswer::Cancel;
  }
  // The information box, captioned with the application title "Kestrova".
  virtual void showInfo(const std::string& text) = 0;
  // The error box, captioned "Error".
  virtual void showError(const std::string& text) = 0;

  // The film open dialog (filmOpenFilter()); nullopt on cancel.
  virtual std::optional<std::string> chooseAviFile() { return std::nullopt; }
  // The catalog open dialog (catalogOpenFilter()).
  virtual std::optional<std::string> chooseCatalogFile() { return std::nullopt; }
  // Whether the front end can ask the user for a file name (a dialog): without it, an offer
  // to save elsewhere would be a question it cannot act on.
  virtual bool asksForFileNames() const { return true; }
  // A save dialog for the catalog, when it cannot be saved where it is.
  virtual std::optional<std::string> chooseCatalogSaveFile(const std::string& /*initialPath*/) {
    return std::nullopt;
  }
  // The report save dialog, filters "htm|*.htm|txt|*.txt" with `filterIndex` (0 htm,
  // 1 txt) preselected and `initialPath` offered.
  virtual std::optional<std::string> chooseReportFile(int /*filterIndex*/,
                                                      const std::string& /*initialPath*/) {
    return std::nullopt;
  }
  // A report save dialog with the given filters ("description|patterns|…"): the path and
  // the position of the filter the user left selected. A front end without filters keeps
  // the preselected one.
  struct ReportChoice {
    std::string path;
    int filterIndex = 0;
  };
  virtual std::optional<ReportChoice> chooseReportTarget(std::string_view /*filters*/,
                                                         int filterIndex,
                                                         const std::string& initialPath) {
    auto path = chooseReportFile(filterIndex, initialPath);
    if (!path)
      return std::nullopt;
    return ReportChoice{std::move(*path), filterIndex};
  }
  // Opens a web page or a local document in the user's default program.
  virtual void openUrl(const std::string& /*url*/) {}

  // Notifications that the commands' state changed, so the widgets can show it.
  virtual void formChanged() {}
  virtual void statusChanged() {}
  // The file fields' tooltips changed (after a probe).
  virtual void tooltipsChanged() {}
};

}  // namespace kestrova

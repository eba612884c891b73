#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "commands/form_state.h"
#include "commands/web_settings.h"
#include "reports/reports.h"
#include "session/catalog_session.h"
#include "session/filing.h"
#include "session/user_interface.h"
#include "store/catalog_lock.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"

namespace kestrova {

// A probe failure with a message of its own: the AVI rules' arithmetic failure ("Floating
// point division by zero", "Invalid floating point operation"), or a file that is not a
// film ("Невозможно открыть … : <reason>"). ReadAviInfo throws it; Button5Click shows it in
// the error box.
class ProbeArithmeticError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The main window's commands, below any widget, under the names of the window's events: each
// is a verb of the catalog session with the form, the status text and the search position
// around it. Widgets show this state and forward clicks; questions, boxes and dialogs go
// through the UserInterface. Only the window uses it.
class MainCommands {
 public:
  explicit MainCommands(UserInterface& ui);
  ~MainCommands();
  MainCommands(const MainCommands&) = delete;
  MainCommands& operator=(const MainCommands&) = delete;

  // The catalog session under the window: its verbs do the work, this class keeps the form,
  // the status and the search around them.
  CatalogSession& session() { return session_; }
  Catalog& catalog() { return catalog_; }
  // The catalog or the options changed since the catalog file was last loaded or saved: a
  // film added, deleted or applied, another order, an option, a merge.
  bool hasUnsavedChanges() const { return session_.hasUnsavedChanges(); }
  CatalogTree& tree() { return catalog_.tree(); }
  Options& options() { return options_; }
  FormState& form() { return form_; }
  const std::string& status() const { return status_; }  // UTF-8
  // The status text after a command that runs outside this class (a whole-disc add).
  void showStatus(std::string text) { setStatus(std::move(text)); }
  const std::string& DataFileName() const { return dataFileName_; }
  const LoadResult& lastLoad() const { return session_.lastLoad(); }
  // The last load failed with an error: the file at DataFileName was not read, and the
  // catalog in memory is not its content (a save keeps that file as a backup first).
  bool catalogUnread() const { return session_.unread(); }

  // The decimal separator of the probe's numbers (the user's locale's).
  void setDecimalSeparator(char separator) { session_.setDecimalSeparator(separator); }
  char decimalSeparator() const { return session_.decimalSeparator(); }
  // The brief text report's order (locale-aware, case-insensitive; the front end's).
  void setReportCollation(TextCollation collation) {
    session_.setReportCollation(std::move(collation));
  }
  // The same order given as a key per line (e.g. QCollator::sortKey); when set, it is used
  // instead of the collation, which is far quicker on a large catalog.
  void setReportSortKey(ReportSortKey key) { session_.setReportSortKey(std::move(key)); }

  // Start-up: SetVariables, DataFileName := path, LoadData, status := the path.
  // A load that fails or reads in part is shown as an error box after the load. A file
  // that is no catalog is refused: `fallback`, when given, is opened instead; otherwise
  // there is no catalog file to save to (catalogUnread()).
  void IntInit(const std::string& path, const std::string& fallback = {});
  // Empties the disc fields and the ten file fields (the lists keep their items).
  void SetVariables();
  // The exit sequence; false when the window must stay open (a failed save).
  bool FormClose();
  void FileOpenBtnClick();
  // Opens the catalog at `path` in place of this one (the open dialog, a file dropped on
  // the window): a file that is no catalog is refused and everything stays; with unsaved
  // changes the user is asked first (Да saves, Нет drops them, Отмена keeps all). true
  // when the catalog was opened.
  bool openCatalog(const std::string& path);
  // true when the catalog was written.
  bool FileSaveBtnClick();

  // When there are no unsaved changes and another program has saved the catalog file,
  // reads it again, keeping the selected disc or film where it still is. true when read.
  bool reloadIfChangedOnDisk();

  // Film editing.
  void Button5Click();  // "Открыть AVI"
  // Probes the film (file or DVD-Video folder) into CurrentData and the file fields; false
  // for an unreadable AVI file. Throws ProbeArithmeticError and then changes nothing.
  bool ReadAviInfo(const std::string& path);
  bool CheckFormInput();
  // "Добавить": the form's film filed through FilingRun, questions put to the user.
  AddResult SD();
  // What the removal took away (nothing when there was no selection or the user said No).
  Removal DelBtnClick();
  void TreeView1Change();  // the tree's change event (wired in the constructor)
  bool GetData(Node* node);
  void ApplyBtnLblClick();
  bool SetData(Node* node);

  // Options dialog closed (however it was closed).
  void OptionsFormClose();

  // The order before the last name order that a command ran (after an apply, a cancelled
  // "Открыть AVI", the options), once: the window keeps it to move the nodes back.
  std::optional<TreeOrder> takeOrderBefore() { return std::exchange(orderBefore_, std::nullopt); }

  // Search dialog.
  Node* FindNodeByText(const std::string& pattern, Node* start) const;  // pattern Windows-1251
  void SearchButton1Click(const std::string& pattern);                  // "Искать"
  void SearchButton2Click(const std::string& pattern);                  // "Далее"
  Node* SearchNode() const { return searchNode_; }

  // Reports.
  void CreateTxtBtnClick();
  void CreateHtmBtnClick();

  // Film frames. "Сделать скриншоты" takes the frames of the film whose file "Открыть AVI"
  // opened last and keeps them beside the catalog, under the film the form shows.
  void ScreenBtnClick();
  // The file "Открыть AVI" opened last (UTF-8); empty when none.
  const std::string& lastOpenedFilm() const { return lastOpenedFilm_; }
  // The frame files of the film the form shows, in order; none when it has no frames.
  std::vector<std::string> formFilmFrames() const;
  // The poster kept beside the catalog for the film the form shows; empty when it has none.
  std::string formFilmPoster() const;
  // The clean-up of the frames folder: lists the frames of films neither in this window's
  // catalog nor in its file on disk (another program may have filed films since) and asks;
  // on Yes removes those of them that are still orphans, holding the catalog's lock.
  void PruneFramesClick();

  // The toolbar's web buttons.
  void WebBtnClick();
  void AboutBtnClick();

 private:
  class SearchNodeGuard;
  void setStatus(std::string text);
  // The file fields' tooltips show the film the fields now show.
  void showTooltips();
  // The status text after a search: what was found, or that nothing was.
  void reportSearch(const std::string& pattern);
  // false when the file was refused as no catalog (then nothing changed).
  bool loadCatalog(const std::string& path);
  // Saves, the user deciding about another program's save; the note of a merge goes to
  // mergeNote_.
  bool saveCatalog();
  void createReport(ReportKind own);
  // The name order, the order before it kept for takeOrderBefore().
  void sortByName();

  CatalogSession session_;
  // The session's own, under the names the window's commands use.
  UserInterface& ui_;
  Catalog& catalog_;
  Options& options_;
  const std::string& dataFileName_;
  FormState form_;
  std::string status_;
  // What the last merge took in, for the status after the save (UTF-8); empty when none.
  std::string mergeNote_;
  Node* searchNode_ = nullptr;
  std::string lastReportPath_;
  std::string lastOpenedFilm_;
  FileTexts lastOpenedTexts_;  // as the probe gave them
  std::unique_ptr<SearchNodeGuard> searchGuard_;
  bool showSelection_ = true;             // off while a new film is selected with the form as typed
  std::optional<TreeOrder> orderBefore_;  // the order before the last name sort
};

}  // namespace kestrova

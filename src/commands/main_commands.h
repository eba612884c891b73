#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "commands/form_state.h"
#include "commands/user_interface.h"
#include "commands/web_settings.h"
#include "reports/reports.h"
#include "store/catalog_store.h"

namespace kestrova {

// A probe failure with a message of its own: the AVI rules' arithmetic failure ("Floating
// point division by zero", "Invalid floating point operation"), or a file that is not a
// film ("Невозможно открыть … : <reason>"). ReadAviInfo throws it; Button5Click shows it in
// the error box.
class ProbeArithmeticError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one add did.
struct AddResult {
  enum class Outcome {
    Added,
    Incomplete,         // a required field is empty: the status text says which message
    Duplicate,          // the same film is already filed: the information box said where
    SameTitleDeclined,  // "Предупреждение" answered No
    DiscDeclined,       // "Диск уже сушествует" answered No
  };
  Outcome outcome = Outcome::Incomplete;
  Node* film = nullptr;  // the new film node when added
  std::string message;   // UTF-8: the status or box text the user was given; empty when added
};

class MainCommands;

// Files several films in one go (kestrova-cli add, a whole-disc scan). Fill the form for a
// film, call add(), repeat. Each film goes through the rules of "Добавить"; the add-to-disc
// question is asked once per disc (a disc that this batch made is not asked about), and
// the name order runs once, in finish() (or when the batch goes), instead of after each film.
class AddBatch {
 public:
  // `ui`, when given, takes this batch's questions and boxes in place of the window's (a
  // whole-disc scan collects the duplicate messages into one summary).
  explicit AddBatch(MainCommands& commands, UserInterface* ui = nullptr)
      : commands_(commands), ui_(ui) {}
  ~AddBatch() { finish(); }
  AddBatch(const AddBatch&) = delete;
  AddBatch& operator=(const AddBatch&) = delete;

  AddResult add();
  // tSortTree when SortCB is on and a film got as far as the ordering step.
  void finish();

 private:
  friend class MainCommands;
  UserInterface& ui() const;

  MainCommands& commands_;
  UserInterface* ui_;
  std::map<const Node*, bool> discAnswers_;  // add-to-disc answers given in this batch
  bool sortDue_ = false;
};

// The main window's logic, below any widget: the catalog, the options, the form, the
// status text, the search position, and every command of the window and its two dialogs.
// Widgets show this state and forward clicks; questions, boxes and dialogs go through the
// UserInterface.
class MainCommands {
 public:
  explicit MainCommands(UserInterface& ui);
  ~MainCommands();
  MainCommands(const MainCommands&) = delete;
  MainCommands& operator=(const MainCommands&) = delete;

  Catalog& catalog() { return catalog_; }
  CatalogTree& tree() { return catalog_.tree(); }
  Options& options() { return options_; }
  FormState& form() { return form_; }
  const std::string& status() const { return status_; }  // UTF-8
  // The status text after a command that runs outside this class (a whole-disc add).
  void showStatus(std::string text) { setStatus(std::move(text)); }
  const std::string& DataFileName() const { return dataFileName_; }
  const LoadResult& lastLoad() const { return lastLoad_; }
  // The last load failed with an error: the file at DataFileName was not read, and the
  // catalog in memory is not its content (a save keeps that file as a backup first).
  bool catalogUnread() const { return catalogUnread_; }

  // The decimal separator of the probe's numbers (the user's locale's).
  void setDecimalSeparator(char separator) { decimalSeparator_ = separator; }
  char decimalSeparator() const { return decimalSeparator_; }
  // The brief text report's order (locale-aware, case-insensitive; the front end's).
  void setReportCollation(TextCollation collation) { reportCollation_ = std::move(collation); }
  // The same order given as a key per line (e.g. QCollator::sortKey); when set, it is used
  // instead of the collation, which is far quicker on a large catalog.
  void setReportSortKey(ReportSortKey key) { reportSortKey_ = std::move(key); }

  // Start-up: SetVariables, DataFileName := path, LoadData, status := the path.
  // A load that fails or reads in part is shown as an error box after the load.
  void IntInit(const std::string& path);
  // Empties the disc fields and the ten file fields (the lists keep their items).
  void SetVariables();
  // The exit sequence; false when the window must stay open (a failed save).
  bool FormClose();
  void FileOpenBtnClick();
  // true when the catalog was written.
  bool FileSaveBtnClick();

  // Film editing.
  void Button5Click();  // "Открыть AVI"
  // Probes the film (file or DVD-Video folder) into CurrentData and the file fields; false
  // for an unreadable AVI file. Throws ProbeArithmeticError and then changes nothing.
  bool ReadAviInfo(const std::string& path);
  bool CheckFormInput();
  AddResult SD();  // "Добавить"
  void DelBtnClick();
  void TreeView1Change();  // the tree's change event (wired in the constructor)
  bool GetData(Node* node);
  void ApplyBtnLblClick();
  bool SetData(Node* node);

  // Options dialog closed (however it was closed).
  void OptionsFormClose();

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

  // The toolbar's web buttons.
  void WebBtnClick();
  void AboutBtnClick();

 private:
  friend class AddBatch;
  class SearchNodeGuard;
  void setStatus(std::string text);
  // The file fields' tooltips show the film the fields now show.
  void showTooltips();
  // The status text after a search: what was found, or that nothing was.
  void reportSearch(const std::string& pattern);
  void loadCatalog();
  bool saveCatalog();
  AddResult addFilm(AddBatch& batch);
  void createReport(int filterIndex, const char* extension, bool text);

  UserInterface& ui_;
  Catalog catalog_;
  Options options_;
  FormState form_;
  CatalogStore store_;
  std::string status_;
  std::string dataFileName_;
  LoadResult lastLoad_;
  bool catalogUnread_ = false;
  Node* searchNode_ = nullptr;
  std::string lastReportPath_;
  std::string lastOpenedFilm_;
  FileTexts lastOpenedTexts_;  // as the probe gave them
  char decimalSeparator_ = '.';
  TextCollation reportCollation_;
  ReportSortKey reportSortKey_;
  std::unique_ptr<SearchNodeGuard> searchGuard_;
};

}  // namespace kestrova

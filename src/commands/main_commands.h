#pragma once

#include <string>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "commands/form_state.h"
#include "commands/user_interface.h"
#include "store/catalog_store.h"

namespace kestrova {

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
  const std::string& DataFileName() const { return dataFileName_; }
  const LoadResult& lastLoad() const { return lastLoad_; }

  // The decimal separator of the probe's numbers (the user's locale's).
  void setDecimalSeparator(char separator) { decimalSeparator_ = separator; }
  // The brief text report's order (locale-aware, case-insensitive; the front end's).
  void setReportCollation(TextCollation collation) { reportCollation_ = std::move(collation); }

  // Start-up: SetVariables, DataFileName := path, LoadData, status := the path.
  // A load that fails or reads in part is shown as an error box after the load.
  void IntInit(const std::string& path);
  // Empties the disc fields and the ten file fields (the lists keep their items).
  void SetVariables();
  // The exit sequence; false when the window must stay open (a failed save).
  bool FormClose();
  void FileOpenBtnClick();
  void FileSaveBtnClick();

  // Film editing.
  void Button5Click();  // "Открыть AVI"
  bool ReadAviInfo(const std::string& path);
  bool CheckFormInput();
  void SD();  // "Добавить"
  void DelBtnClick();
  void TreeView1Change();  // the tree's change event (wired in the constructor)
  bool GetData(Node* node);
  void ApplyBtnLblClick();
  bool SetData(Node* node);

  // Options dialog closed (however it was closed).
  void OptionsFormClose();

  // Search dialog.
  Node* FindNodeByText(const std::string& pattern, Node* start) const;  // pattern Windows-1251
  void SearchButton1Click(const std::string& pattern);                   // "Искать"
  void SearchButton2Click(const std::string& pattern);                   // "Далее"
  Node* SearchNode() const { return searchNode_; }

  // Reports.
  void CreateTxtBtnClick();
  void CreateHtmBtnClick();

  // The toolbar's web buttons.
  void WebBtnClick();
  void AboutBtnClick();

 private:
  class SearchNodeGuard;
  void setStatus(std::string text);

  UserInterface& ui_;
  Catalog catalog_;
  Options options_;
  FormState form_;
  CatalogStore store_;
  std::string status_;
  std::string dataFileName_;
  LoadResult lastLoad_;
  Node* searchNode_ = nullptr;
  std::string lastReportPath_;
  char decimalSeparator_ = '.';
  TextCollation reportCollation_;
  std::unique_ptr<SearchNodeGuard> searchGuard_;
};

// The two web pages of the toolbar and the manual.
struct WebSettings {
  static const char* HomePageAddress();
  static const char* HelpForumAddress();
};

}  // namespace kestrova

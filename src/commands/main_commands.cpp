#include "commands/main_commands.h"

#include "catalog/ordering.h"
#include "commands/messages.h"
#include "commands/search_node_guard.h"
#include "store/atomic_file.h"

// The window-level commands: start-up, open, save, exit, the options dialog's close and the
// web buttons. Film editing, search and reports have files of their own.

namespace kestrova {
namespace {

// The name of the file without its folder, as the exit question shows it.
std::string fileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

MainCommands::MainCommands(UserInterface& ui)
    : ui_(ui), searchGuard_(std::make_unique<SearchNodeGuard>(catalog_.tree(), searchNode_)) {
  catalog_.tree().setChangeHandler([this] { TreeView1Change(); });
}

MainCommands::~MainCommands() {
  catalog_.tree().setChangeHandler({});
}

void MainCommands::setStatus(std::string text) {
  status_ = std::move(text);
  ui_.statusChanged();
}

void MainCommands::SetVariables() {
  form_ = FormState{};
  ui_.formChanged();
  ui_.tooltipsChanged();
}

void MainCommands::showTooltips() {
  form_.tooltips = form_.file;
  ui_.tooltipsChanged();
}

void MainCommands::loadCatalog() {
  lastLoad_ = {};
  catalogUnread_ = false;
  searchNode_ = nullptr;
  try {
    lastLoad_ = store_.LoadData(dataFileName_, catalog_, options_);
  } catch (const StoreError& e) {
    // The loader empties the tree before it reads; make sure nothing half-read stays.
    catalog_.tree().clear();
    catalogUnread_ = true;
    ui_.showError(e.what());
    return;
  }
  if (lastLoad_.partial) {
    ui_.showError(!lastLoad_.problem.empty()
                      ? lastLoad_.problem
                      : std::string(messages::kPartialLoadPrefix) + dataFileName_ +
                            std::string(messages::kPartialLoadSuffix));
  }
}

void MainCommands::IntInit(const std::string& path) {
  SetVariables();
  dataFileName_ = path;
  loadCatalog();
  setStatus(dataFileName_);
}

bool MainCommands::saveCatalog() {
  SaveResult saved;
  try {
    saved = store_.SaveData(dataFileName_, catalog_, options_);
  } catch (const StoreError& e) {
    ui_.showError(e.what());
    return false;
  }
  catalogUnread_ = false;
  // A file that was damaged or would not read is kept before it is replaced; the user
  // should know where it went.
  std::string told;
  for (const std::string& backup : saved.backups) {
    told += std::string(messages::kBackupKeptPrefix) + backup +
            std::string(messages::kBackupKeptSuffix) + "\n";
  }
  for (const std::string& warning : saved.warnings)
    told += warning + "\n";
  if (!told.empty()) {
    told.pop_back();
    ui_.showInfo(told);
  }
  return true;
}

bool MainCommands::FormClose() {
  if (options_.AutoSaveCB &&
      !ui_.askYesNo(std::string(messages::kSavePrefix) + fileNameOf(dataFileName_) +
                        std::string(messages::kSaveSuffix),
                    std::string(messages::kSaveCaption))) {
    return true;
  }
  return saveCatalog();
}

void MainCommands::FileOpenBtnClick() {
  const auto path = ui_.chooseCatalogFile();
  if (!path)
    return;
  dataFileName_ = *path;
  SetVariables();
  loadCatalog();
  setStatus(std::string(messages::kOpenedPrefix) + dataFileName_ +
            std::string(messages::kOpenedSuffix));
}

bool MainCommands::FileSaveBtnClick() {
  if (!saveCatalog())
    return false;
  setStatus(std::string(messages::kSavedPrefix) + dataFileName_ +
            std::string(messages::kSavedSuffix));
  return true;
}

void MainCommands::OptionsFormClose() {
  if (options_.SortCB)
    tSortTree(catalog_.tree());
}

void MainCommands::WebBtnClick() {
  ui_.openUrl(WebSettings::HomePageAddress());
}

void MainCommands::AboutBtnClick() {
  ui_.openUrl(WebSettings::HelpForumAddress());
}

}  // namespace kestrova

#include "commands/main_commands.h"

#include "catalog/ordering.h"
#include "commands/messages.h"
#include "commands/search_node_guard.h"
#include "store/atomic_file.h"
#include "store/catalog_detect.h"
#include "store/catalog_paths.h"

#include <unistd.h>

// The window-level commands: start-up, open, save, exit, the options dialog's close and the
// web buttons. Film editing, search and reports have files of their own.

namespace kestrova {
namespace {}  // namespace

MainCommands::MainCommands(UserInterface& ui)
    : ui_(ui),
      base_(catalog_.tree()),
      searchGuard_(std::make_unique<SearchNodeGuard>(catalog_.tree(), searchNode_)) {
  catalog_.tree().setChangeHandler([this] { TreeView1Change(); });
  savedOptions_ = options_;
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

void MainCommands::markSaved() {
  catalog_.markSaved();
  savedOptions_ = options_;
  base_.remember();
}

bool MainCommands::loadCatalog() {
  // Taken before the file is read: a save by another program while we read makes the
  // next save ask, never the other way round.
  const FileVersion version = fileVersionOf(dataFileName_);
  LoadResult loaded;
  try {
    loaded = store_.LoadData(dataFileName_, catalog_, options_);
  } catch (const NotCatalogError& e) {
    // Nothing was touched: the catalog in memory stays, and so does its file name.
    ui_.showError(e.what());
    return false;
  } catch (const StoreError& e) {
    // The loader empties the tree before it reads; make sure nothing half-read stays.
    lastLoad_ = {};
    searchNode_ = nullptr;
    catalog_.tree().clear();
    catalogUnread_ = true;
    diskVersion_ = version;
    markSaved();
    ui_.showError(e.what());
    return true;
  }
  lastLoad_ = std::move(loaded);
  catalogUnread_ = false;
  searchNode_ = nullptr;
  diskVersion_ = version;
  markSaved();
  if (lastLoad_.partial) {
    ui_.showError(!lastLoad_.problem.empty()
                      ? std::string(messages::kPartialLoadPrefix) + dataFileName_ +
                            std::string(messages::kPartialLoadSuffix) + ": " + lastLoad_.problem
                      : std::string(messages::kPartialLoadPrefix) + dataFileName_ +
                            std::string(messages::kPartialLoadSuffix));
  }
  return true;
}

void MainCommands::IntInit(const std::string& path, const std::string& fallback) {
  SetVariables();
  dataFileName_ = path;
  if (!loadCatalog()) {
    // A film or a picture given as the catalog never becomes the file saved on exit.
    dataFileName_ = fallback;
    if (fallback.empty() || !loadCatalog()) {
      dataFileName_.clear();
      catalogUnread_ = true;
    }
  }
  setStatus(dataFileName_);
}

bool MainCommands::saveCatalog() {
  return saveCatalogTo(true);
}

void MainCommands::mergeFileIntoCatalog() {
  Catalog other;
  // Loading never turns sorting off: start from off to see what the file says.
  Options otherOptions = savedOptions_;
  otherOptions.SortCB = false;
  // Through our own store: a file read only in part is kept as a backup by the save.
  const LoadResult read = store_.LoadData(dataFileName_, other, otherOptions);
  std::vector<const AviInfoData*> otherFilms;
  otherFilms.reserve(other.tree().count());
  for (const Node* node = other.tree().first(); node; node = node->next()) {
    if (node->record())
      otherFilms.push_back(node->record());
  }
  std::vector<Node*> nodes;
  const MergePlan plan =
      planMerge(base_.prints(), base_.windowFilms(nodes), otherFilms, read.found && !read.partial);
  // A selected film that the other program changed is shown anew afterwards; any other
  // selection is left alone, as re-selecting fills the form over what the user typed.
  Node* selected = catalog_.tree().selected();
  bool selectedChanged = false;
  for (const MergePlan::Change& c : plan.change)
    selectedChanged = selectedChanged || nodes[c.window] == selected;
  applyMerge(catalog_, base_, nodes, otherFilms, plan);
  options_ = mergeOptions(savedOptions_, options_, otherOptions);
  if (options_.SortCB)
    tSortTree(catalog_.tree());
  if (selectedChanged && selected && catalog_.tree().selected() == selected)
    catalog_.tree().select(selected);
  // The other program's version of a film both sides changed stays in the backup.
  if (plan.conflicts > 0)
    store_.keepBeforeNextSave(dataFileName_);
  mergeNote_ = std::string(messages::kMergedPrefix) + std::to_string(plan.merged()) +
               std::string(messages::kMergedRemoved) + std::to_string(plan.removed()) +
               std::string(messages::kMergedConflicts) + std::to_string(plan.conflicts);
}

bool MainCommands::saveCatalogTo(bool checkVersion) {
  if (dataFileName_.empty())
    return offerSaveElsewhere();
  SaveResult saved;
  try {
    std::unique_ptr<CatalogLock> ownLock;
    CatalogLock* lock = heldLock_.get();
    if (!lock || lock->path() != dataFileName_) {
      ownLock = std::make_unique<CatalogLock>(dataFileName_, CatalogLock::IfMissing::Create);
      lock = ownLock.get();
    }
    if (checkVersion && !(lock->version() == diskVersion_)) {
      switch (ui_.askFileChanged(std::string(messages::kFileChanged))) {
        case UserInterface::ChangedFileAnswer::Cancel:
          return false;
        case UserInterface::ChangedFileAnswer::Merge:
          mergeFileIntoCatalog();
          break;
        case UserInterface::ChangedFileAnswer::Replace:
          store_.keepBeforeNextSave(dataFileName_);
          break;
      }
    }
    saved = store_.SaveData(dataFileName_, catalog_, options_, lock);
    diskVersion_ = lock->version();
  } catch (const NotCatalogError& e) {
    ui_.showError(e.what());
    return offerSaveElsewhere();
  } catch (const StoreError& e) {
    ui_.showError(e.what());
    return offerSaveElsewhere();
  }
  catalogUnread_ = false;
  markSaved();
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

// A save that failed because the folder is gone or will not take the file (or there is
// no catalog file at all) would trap the user between losing the catalog and never
// closing: they may choose another file instead.
bool MainCommands::offerSaveElsewhere() {
  const std::string folder = folderOf(dataFileName_);
  if (!dataFileName_.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0)
    return false;
  // Where no file name can be asked for, the save simply failed: "yes" to the offer would
  // be an answer that saves nothing.
  if (!ui_.asksForFileNames()) {
    ui_.showError(std::string(messages::kSaveElsewherePrefix) + folder + "»");
    return false;
  }
  if (!ui_.askYesNo(std::string(messages::kSaveElsewherePrefix) + folder +
                        std::string(messages::kSaveElsewhereSuffix),
                    std::string(messages::kSaveCaption))) {
    return false;
  }
  const auto chosen = ui_.chooseCatalogSaveFile(dataFileName_);
  if (!chosen)
    return false;
  const std::string previous = dataFileName_;
  dataFileName_ = *chosen;
  // The user chose this file and confirmed replacing it in the dialog.
  if (!saveCatalogTo(false)) {
    dataFileName_ = previous;
    return false;
  }
  setStatus(std::string(messages::kSavedPrefix) + dataFileName_ +
            std::string(messages::kSavedSuffix));
  return true;
}

bool MainCommands::FormClose() {
  if (options_.AutoSaveCB) {
    switch (ui_.askYesNoCancel(std::string(messages::kSavePrefix) + fileNameOf(dataFileName_) +
                                   std::string(messages::kSaveSuffix),
                               std::string(messages::kSaveCaption))) {
      case UserInterface::Answer::Yes:
        return saveCatalog();
      case UserInterface::Answer::No:
        return true;
      case UserInterface::Answer::Cancel:
        return false;
    }
  }
  return saveCatalog();
}

void MainCommands::FileOpenBtnClick() {
  if (const auto path = ui_.chooseCatalogFile())
    openCatalog(*path);
}

bool MainCommands::openCatalog(const std::string& path) {
  try {
    if (classifyCatalogFile(path) == CatalogKind::NotCatalog) {
      ui_.showError(notCatalogMessage(path));
      return false;
    }
  } catch (const StoreError& e) {
    ui_.showError(e.what());
    return false;
  }
  if (hasUnsavedChanges()) {
    switch (ui_.askYesNoCancel(std::string(messages::kSavePrefix) + fileNameOf(dataFileName_) +
                                   std::string(messages::kSaveSuffix),
                               std::string(messages::kSaveCaption))) {
      case UserInterface::Answer::Yes:
        if (!saveCatalog())
          return false;
        break;
      case UserInterface::Answer::No:
        break;
      case UserInterface::Answer::Cancel:
        return false;
    }
  }
  const std::string previous = dataFileName_;
  dataFileName_ = path;
  SetVariables();
  if (!loadCatalog()) {
    dataFileName_ = previous;
    return false;
  }
  setStatus(std::string(messages::kOpenedPrefix) + dataFileName_ +
            std::string(messages::kOpenedSuffix));
  return true;
}

bool MainCommands::reloadIfChangedOnDisk() {
  if (dataFileName_.empty() || hasUnsavedChanges() || fileVersionOf(dataFileName_) == diskVersion_)
    return false;
  // Where the selection was, by name: the nodes themselves go with the old tree.
  std::string discName, filmTitle;
  if (const Node* selected = catalog_.tree().selected()) {
    const Node* disc = selected->isDisc() ? selected : selected->parent();
    discName = disc->text();
    if (!selected->isDisc())
      filmTitle = selected->text();
  }
  const std::string name = dataFileName_;
  if (!loadCatalog()) {
    diskVersion_ = fileVersionOf(name);  // not a catalog now: say so once, not on every look
    return false;
  }
  if (!discName.empty()) {
    Node* found = nullptr;
    const CatalogTree& tree = catalog_.tree();
    for (int d = 0; d < tree.topLevelCount() && !found; ++d) {
      Node* disc = tree.topLevel(d);
      if (disc->text() != discName)
        continue;
      found = disc;
      for (int f = 0; f < disc->childCount() && !filmTitle.empty(); ++f) {
        if (disc->child(f)->text() == filmTitle) {
          found = disc->child(f);
          break;
        }
      }
    }
    if (found)
      catalog_.tree().select(found);
  }
  setStatus(std::string(messages::kReloadedPrefix) + dataFileName_ +
            std::string(messages::kReloadedSuffix));
  return true;
}

bool MainCommands::FileSaveBtnClick() {
  mergeNote_.clear();
  if (!saveCatalog())
    return false;
  setStatus(std::string(messages::kSavedPrefix) + dataFileName_ +
            std::string(messages::kSavedSuffix) + mergeNote_);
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

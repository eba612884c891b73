#include "session/catalog_session.h"

#include <unistd.h>

#include "catalog/ordering.h"
#include "session/session_messages.h"
#include "store/atomic_file.h"
#include "store/catalog_detect.h"
#include "store/catalog_paths.h"

// Opening and saving: the file's version, the caller's lock, the merge with another
// program's save and the way out when the file's folder will not take it.

namespace kestrova {

CatalogSession::CatalogSession(UserInterface& ui) : ui_(ui), base_(catalog_.tree()) {
  savedOptions_ = options_;
}

void CatalogSession::markSaved() {
  catalog_.markSaved();
  savedOptions_ = options_;
  base_.remember();
}

OpenResult CatalogSession::open(const std::string& path, std::unique_ptr<CatalogLock> lock) {
  heldLock_ = std::move(lock);
  return load(path);
}

OpenResult CatalogSession::load(const std::string& path) {
  OpenResult result;
  // Taken before the file is read: a save by another program while we read makes the
  // next save decide, never the other way round.
  const FileVersion version = fileVersionOf(path);
  try {
    result.load = store_.LoadData(path, catalog_, options_);
  } catch (const NotCatalogError& e) {
    // Nothing was touched: the catalog in memory stays, and so does its file name.
    result.outcome = OpenResult::Outcome::NotCatalog;
    result.problem = e.what();
    return result;
  } catch (const StoreError& e) {
    // The loader empties the tree before it reads; make sure nothing half-read stays.
    result.outcome = OpenResult::Outcome::Unreadable;
    result.problem = e.what();
    catalog_.tree().clear();
  }
  path_ = path;
  lastLoad_ = result.load;
  unread_ = !result.ok();
  diskVersion_ = version;
  markSaved();
  return result;
}

void CatalogSession::detachFromFile() {
  path_.clear();
  unread_ = true;
}

bool CatalogSession::changedOnDisk() const {
  return !path_.empty() && !(fileVersionOf(path_) == diskVersion_);
}

void CatalogSession::acceptDiskVersion() {
  diskVersion_ = fileVersionOf(path_);
}

SaveOutcome CatalogSession::save(ChangedFilePolicy onChange) {
  SaveOutcome outcome;
  outcome.saved = saveTo(true, onChange, outcome);
  return outcome;
}

SaveOutcome::Merged CatalogSession::mergeFileIntoCatalog() {
  Catalog other;
  // Loading never turns sorting off: start from off to see what the file says.
  Options otherOptions = savedOptions_;
  otherOptions.SortCB = false;
  // Through our own store: a file read only in part is kept as a backup by the save.
  const LoadResult read = store_.LoadData(path_, other, otherOptions);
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
    store_.keepBeforeNextSave(path_);
  return {plan.merged(), plan.removed(), plan.conflicts};
}

bool CatalogSession::saveTo(bool checkVersion, ChangedFilePolicy onChange, SaveOutcome& outcome) {
  if (path_.empty())
    return offerSaveElsewhere(outcome);
  SaveResult saved;
  try {
    std::unique_ptr<CatalogLock> ownLock;
    CatalogLock* lock = heldLock_.get();
    if (!lock || lock->path() != path_) {
      ownLock = std::make_unique<CatalogLock>(path_, CatalogLock::IfMissing::Create);
      lock = ownLock.get();
    }
    if (checkVersion && !(lock->version() == diskVersion_)) {
      if (onChange == ChangedFilePolicy::Ask) {
        switch (ui_.askFileChanged(std::string(messages::kFileChanged))) {
          case UserInterface::ChangedFileAnswer::Cancel:
            onChange = ChangedFilePolicy::Cancel;
            break;
          case UserInterface::ChangedFileAnswer::Merge:
            onChange = ChangedFilePolicy::Merge;
            break;
          case UserInterface::ChangedFileAnswer::Replace:
            onChange = ChangedFilePolicy::Replace;
            break;
        }
      }
      switch (onChange) {
        case ChangedFilePolicy::Ask:
        case ChangedFilePolicy::Cancel:
          return false;
        case ChangedFilePolicy::Merge:
          outcome.merge = mergeFileIntoCatalog();
          break;
        case ChangedFilePolicy::Replace:
          store_.keepBeforeNextSave(path_);
          break;
      }
    }
    saved = store_.SaveData(path_, catalog_, options_, lock);
    diskVersion_ = lock->version();
  } catch (const StoreError& e) {
    // NotCatalogError too: a file there that is no catalog is never replaced.
    ui_.showError(e.what());
    return offerSaveElsewhere(outcome);
  }
  unread_ = false;
  markSaved();
  outcome.backups.insert(outcome.backups.end(), saved.backups.begin(), saved.backups.end());
  outcome.warnings.insert(outcome.warnings.end(), saved.warnings.begin(), saved.warnings.end());
  return true;
}

// A save that failed because the folder is gone or will not take the file (or there is
// no catalog file at all) would trap the user between losing the catalog and never
// closing: they may choose another file instead.
bool CatalogSession::offerSaveElsewhere(SaveOutcome& outcome) {
  const std::string folder = folderOf(path_);
  if (!path_.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0)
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
  const auto chosen = ui_.chooseCatalogSaveFile(path_);
  if (!chosen)
    return false;
  const std::string previous = path_;
  path_ = *chosen;
  // The user chose this file and confirmed replacing it in the dialog.
  if (!saveTo(false, ChangedFilePolicy::Cancel, outcome)) {
    path_ = previous;
    return false;
  }
  outcome.savedElsewhere = true;
  return true;
}

}  // namespace kestrova

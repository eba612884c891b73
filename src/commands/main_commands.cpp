/*
 * Runs the window's life around one catalog session: start-up, open, reload, save and exit.
 * Opening, start-up and reloading go through loadCatalog, and each save goes through saveCatalog,
 * so error boxes, backup notices and merge notes arise in one place. The session holds the
 * catalog, options and file path; this class reaches them by reference and adds the form, the
 * status text and the search position. A selection change in the tree comes back through a handler
 * and refills the form.
 */
#include "commands/main_commands.h"

#include "commands/messages.h"
#include "commands/search_node_guard.h"
#include "store/catalog_detect.h"
#include "store/catalog_paths.h"

// The window-level commands: start-up, open, save, exit, the options dialog's close and the
// web buttons. Film editing, search and reports have files of their own.

namespace kestrova {

// The references are taken from session_, so it must stay declared before them: members are
// initialized in declaration order, whatever this list says.
MainCommands::MainCommands(UserInterface& ui)
    : session_(ui),
      ui_(session_.ui()),
      catalog_(session_.catalog()),
      options_(session_.options()),
      dataFileName_(session_.path()),
      searchGuard_(std::make_unique<SearchNodeGuard>(catalog_.tree(), searchNode_)) {
  catalog_.tree().setChangeHandler([this] { TreeView1Change(); });
}

MainCommands::~MainCommands() {
  // Members die in reverse order, so form_ and the others are gone before session_ and its tree.
  // Without this reset, a change event during the tree's destruction would reach them.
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

// False means only a refused file. A failed or partial read also shows an error box but returns
// true, so callers carry on as with an opened catalog.
bool MainCommands::loadCatalog(const std::string& path) {
  const OpenResult opened = session_.open(path);
  if (opened.outcome == OpenResult::Outcome::NotCatalog) {
    ui_.showError(opened.problem);
    return false;
  }
  // The found node belonged to the replaced tree, and "Далее" would otherwise continue from it.
  searchNode_ = nullptr;
  if (!opened.ok()) {
    ui_.showError(opened.problem);
  } else if (opened.load.partial) {
    std::string text = std::string(messages::kPartialLoadPrefix) + path +
                       std::string(messages::kPartialLoadSuffix);
    if (!opened.load.problem.empty())
      text += ": " + opened.load.problem;
    ui_.showError(text);
  }
  return true;
}

// The fallback is tried only when the first path is refused, not when its load fails with an
// error.
void MainCommands::IntInit(const std::string& path, const std::string& fallback) {
  SetVariables();
  // A film or a picture given as the catalog never becomes the file saved on exit.
  if (!loadCatalog(path) && (fallback.empty() || !loadCatalog(fallback)))
    session_.detachFromFile();
  setStatus(dataFileName_);
}

bool MainCommands::saveCatalog() {
  const SaveOutcome saved = session_.save(ChangedFilePolicy::Ask);
  if (saved.merge) {
    mergeNote_ = std::string(messages::kMergedPrefix) + std::to_string(saved.merge->merged) +
                 std::string(messages::kMergedRemoved) + std::to_string(saved.merge->removed) +
                 std::string(messages::kMergedConflicts) + std::to_string(saved.merge->conflicts);
  }
  std::string told;
  for (const std::string& backup : saved.backups) {
    told += std::string(messages::kBackupKeptPrefix) + backup +
            std::string(messages::kBackupKeptSuffix) + "\n";
  }
  for (const std::string& warning : saved.warnings)
    told += warning + "\n";
  if (!told.empty()) {
    // Each notice ends with a line break, so the last character is always the surplus one.
    told.pop_back();
    ui_.showInfo(told);
  }
  if (saved.savedElsewhere) {
    setStatus(std::string(messages::kSavedPrefix) + dataFileName_ +
              std::string(messages::kSavedSuffix));
  }
  return saved.saved;
}

bool MainCommands::FormClose() {
  // AutoSaveCB set means the user is asked; when it is clear, the save runs without this question.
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
    // Checked before the question about unsaved changes, so a file refused here costs the user no
    // decision or save.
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
  SetVariables();
  if (!loadCatalog(path))
    return false;
  setStatus(std::string(messages::kOpenedPrefix) + dataFileName_ +
            std::string(messages::kOpenedSuffix));
  return true;
}

bool MainCommands::reloadIfChangedOnDisk() {
  if (hasUnsavedChanges() || !session_.changedOnDisk())
    return false;
  // Where the selection was, by name: the nodes themselves go with the old tree.
  std::string discName, filmTitle;
  if (const Node* selected = catalog_.tree().selected()) {
    const Node* disc = selected->isDisc() ? selected : selected->parent();
    discName = disc->text();
    if (!selected->isDisc())
      filmTitle = selected->text();
  }
  // A copy, because dataFileName_ refers to the session's own path, which the load may assign
  // while still reading its argument.
  const std::string name = dataFileName_;
  if (!loadCatalog(name)) {
    session_.acceptDiskVersion();  // not a catalog now: say so once, not on every look
    return false;
  }
  if (!discName.empty()) {
    Node* found = nullptr;
    const CatalogTree& tree = catalog_.tree();
    for (int d = 0; d < tree.topLevelCount() && !found; ++d) {
      Node* disc = tree.topLevel(d);
      if (disc->text() != discName)
        continue;
      // The first disc of that name ends the search, even without the film. If film "B" has gone
      // from disc "A", "A" itself is selected.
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
  // saveCatalog sets the note only when a merge happened; an earlier merge's counts would
  // otherwise be appended to this save's status.
  mergeNote_.clear();
  if (!saveCatalog())
    return false;
  setStatus(std::string(messages::kSavedPrefix) + dataFileName_ +
            std::string(messages::kSavedSuffix) + mergeNote_);
  return true;
}

void MainCommands::OptionsFormClose() {
  if (options_.SortCB)
    sortByName();
}

void MainCommands::sortByName() {
  // Each sort overwrites the kept order, so after two sorts with no takeOrderBefore() between them
  // only the order before the second remains.
  orderBefore_ = session_.sort();
}

void MainCommands::WebBtnClick() {
  ui_.openUrl(WebSettings::HomePageAddress());
}

void MainCommands::AboutBtnClick() {
  ui_.openUrl(WebSettings::HelpForumAddress());
}

}  // namespace kestrova

#include "commands/main_commands.h"
#include "commands/messages.h"
#include "probe/film_probe.h"
#include "text/cp1251.h"

// Film editing: open an AVI file, check the form, delete, show the selected node, apply.
// Adding has its own file.

namespace kestrova {

void MainCommands::Button5Click() {
  const auto path = ui_.chooseAviFile();
  if (!path) {
    if (options_.SortCB)
      sortByName();
    return;
  }
  try {
    if (!ReadAviInfo(*path)) {
      ui_.showError(probeFailureMessage(ProbeResult{}, *path));
    } else {
      lastOpenedFilm_ = *path;
      lastOpenedTexts_ = form_.file;
    }
  } catch (const ProbeArithmeticError& e) {
    ui_.showError(e.what());
  }
}

bool MainCommands::ReadAviInfo(const std::string& path) {
  const ProbeResult probe = probeFilm(path, session_.decimalSeparator());
  if (probe.status == ProbeResult::Status::Unreadable)
    return false;
  if (!probe.ok())
    throw ProbeArithmeticError(probeFailureMessage(probe, path));

  AviInfoData& current = catalog_.CurrentData;
  current.Width = probe.Width;
  current.Height = probe.Height;
  current.FrameCount = probe.FrameCount;
  // The record takes the lists' texts as they were before "DVD" is preselected.
  catalog_.FillAviData("", probe.texts, form_.type, form_.quality);
  if (probe.selectsDvd)
    form_.type = "DVD";
  // What the files beside the film, its tags and its name told about it; the record
  // takes it too, so that an add files it with the film.
  setAboutTexts(current, probe.about);
  // ShowInfo: the fields and their tooltips show the record's texts, cut as stored.
  form_.file = fileTextsOf(current);
  form_.about = probe.about;
  ui_.formChanged();
  showTooltips();
  return true;
}

bool MainCommands::CheckFormInput() {
  if (form_.file.Title.empty()) {
    setStatus(std::string(messages::kNoTitle));
    return false;
  }
  if (form_.cdName.empty() || form_.quality.empty() || form_.type.empty()) {
    setStatus(std::string(messages::kMissingFields));
    return false;
  }
  return true;
}

Removal MainCommands::DelBtnClick() {
  Node* selected = catalog_.tree().selected();
  if (!selected)
    return {};
  const bool wholeDisc = selected->hasChildren();
  const std::string name = cp1251ToUtf8(selected->text());
  Removal removal = session_.remove(selected);
  if (!removal.removed)
    return removal;
  setStatus(std::string(wholeDisc ? messages::kDiscDeletedPrefix : messages::kFilmDeletedPrefix) +
            name + std::string(messages::kDeletedSuffix));
  return removal;
}

void MainCommands::TreeView1Change() {
  const CatalogTree& tree = catalog_.tree();
  if (showSelection_ && tree.count() > 0 && tree.selected())
    GetData(tree.selected());
}

bool MainCommands::GetData(Node* node) {
  if (!node)
    return false;
  const bool discMode = node->hasChildren();
  const Node* taken = discMode ? node->firstChild() : node;
  if (!taken || !taken->record())
    return false;
  const AviInfoData record = *taken->record();

  if (discMode) {
    // The title field keeps its text; the other file fields and the quality are emptied.
    const std::string title = form_.file.Title.str();
    form_.file = FileTexts{};
    form_.file.Title = title;
    form_.about = AboutTexts{};
    form_.quality.clear();
  } else {
    form_.file = fileTextsOf(record);
    form_.about = aboutTextsOf(record);
    form_.quality = record.Quality;
  }
  form_.type = record.DiscType;
  form_.cdName = record.DiscName;
  catalog_.CurrentData = record;
  ui_.formChanged();
  showTooltips();
  return true;
}

void MainCommands::ApplyBtnLblClick() {
  Node* selected = catalog_.tree().selected();
  if (selected && selected->record() && CheckFormInput() && SetData(selected)) {
    setStatus(std::string(messages::kChangesApplied));
  }
  if (options_.SortCB)
    sortByName();
}

bool MainCommands::SetData(Node* node) {
  if (!node || !node->record() || form_.file.Title.empty())
    return false;
  AviInfoData record;
  setFileTexts(record, form_.file);
  setAboutTexts(record, form_.about);
  record.DiscType = form_.type;
  record.Quality = form_.quality;
  const Change change = session_.change(node, record);
  // The frames that could not follow the film's new texts are told; the change stands.
  if (!change.framesProblem.empty())
    ui_.showError(change.framesProblem);
  // The disc name field is not read: the film keeps its disc.
  catalog_.CurrentData = *node->record();
  showTooltips();
  return true;
}

}  // namespace kestrova

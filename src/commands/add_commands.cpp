#include "catalog/ordering.h"
#include "commands/main_commands.h"
#include "commands/messages.h"
#include "text/cp1251.h"

// "Добавить": the film that the form describes is checked against the catalog and filed
// under its disc. One film (SD) is a batch of one.

namespace kestrova {
namespace {

// Catalog texts are Windows-1251; what the user reads is UTF-8.
std::string quoted(std::string_view prefix, const std::string& cp1251, std::string_view suffix) {
  return std::string(prefix) + cp1251ToUtf8(cp1251) + std::string(suffix);
}

Node* addFilmNode(CatalogTree& tree, Node* disc, const std::string& title) {
  Node* film = tree.addChild(disc, title);
  film->setImageIndex(kFilmPicture, kFilmPicture);
  film->setHasChildren(false);
  return film;
}

}  // namespace

AddResult AddBatch::add() {
  return commands_.addFilm(*this);
}

UserInterface& AddBatch::ui() const {
  return ui_ ? *ui_ : commands_.ui_;
}

void AddBatch::finish() {
  if (sortDue_ && commands_.options_.SortCB)
    tSortTree(commands_.catalog_.tree());
  sortDue_ = false;
}

AddResult MainCommands::SD() {
  AddBatch batch(*this);
  AddResult result = batch.add();
  if (result.outcome == AddResult::Outcome::Added) {
    showTooltips();
    setStatus(std::string(messages::kAddedPrefix) + cp1251ToUtf8(result.film->text()) +
              std::string(messages::kAddedMiddle) + cp1251ToUtf8(result.film->parent()->text()) +
              std::string(messages::kAddedSuffix));
  }
  batch.finish();
  return result;
}

AddResult MainCommands::addFilm(AddBatch& batch) {
  using Outcome = AddResult::Outcome;
  if (!CheckFormInput())
    return {Outcome::Incomplete, nullptr, status_};

  // The form can change under the selection handling below; keep what is filed.
  const std::string discName = form_.cdName;
  const std::string title = form_.file.Title;
  catalog_.FillAviData(discName, form_.file, form_.type, form_.quality);
  const AviInfoData& current = catalog_.CurrentData;

  if (const Node* same = catalog_.SearchDataItem(current)) {
    std::string text = std::string(messages::kDuplicatePrefix) + cp1251ToUtf8(same->text()) +
                       std::string(messages::kDuplicateMiddle) +
                       cp1251ToUtf8(same->parent() ? same->parent()->text() : std::string()) +
                       std::string(messages::kDuplicateSuffix);
    batch.ui().showInfo(text);
    return {Outcome::Duplicate, nullptr, std::move(text)};
  }

  // Only a title that is equal byte for byte asks; one that differs in letter case does not.
  if (const Node* namesake = catalog_.SearchNodeItem(title, NodeKind::Film);
      namesake && namesake->text() == current.Title) {
    std::string text =
        quoted(messages::kSameTitlePrefix, namesake->text(), messages::kSameTitleSuffix);
    if (!batch.ui().askYesNo(text, std::string(messages::kSameTitleCaption))) {
      return {Outcome::SameTitleDeclined, nullptr, std::move(text)};
    }
  }

  CatalogTree& tree = catalog_.tree();
  batch.sortDue_ = true;  // from here on the name order follows, whatever is answered
  Node* disc = catalog_.SearchNodeItem(current.DiscName, NodeKind::Disc);
  if (!disc) {
    disc = tree.addTopLevel(discName);
    disc->setImageIndex(kDiscPicture, kDiscPicture);
    disc->setHasChildren(true);
    Node* film = addFilmNode(tree, disc, title);
    // Selected before its record is attached: the selection handling finds nothing to show,
    // so the form keeps the texts as typed, uncut.
    tree.select(film);
    tree.setData(film, catalog_.AddHeapData(title));
    batch.discAnswers_[disc] = true;
    return {Outcome::Added, film, {}};
  }

  bool yes = true;
  if (auto known = batch.discAnswers_.find(disc); known != batch.discAnswers_.end()) {
    yes = known->second;
  } else if (options_.AddToDiscCB) {
    yes = batch.ui().askYesNo(
        quoted(messages::kDiscExistsPrefix, disc->text(), messages::kDiscExistsSuffix),
        std::string(messages::kDiscExistsCaption));
    batch.discAnswers_[disc] = yes;
  }
  if (!yes) {
    return {Outcome::DiscDeclined, nullptr,
            quoted(messages::kDiscExistsPrefix, disc->text(), messages::kDiscExistsSuffix)};
  }
  Node* film = addFilmNode(tree, disc, title);
  tree.setData(film, catalog_.AddHeapData(title));
  // Selected after its record is attached: the form now shows the record as stored.
  tree.select(film);
  return {Outcome::Added, film, {}};
}

}  // namespace kestrova

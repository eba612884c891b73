/*
 * Carries out the session's verbs on the catalog tree. Those that change something return what is
 * needed to go back: remove() a Removal, change() the previous record, sort() the order before,
 * setOptions() the old options. Filing goes through a FilingRun, and findAll() and writeReport()
 * build on find() and report(). Folding both the pattern and the text makes searches ignore letter
 * case.
 */
#include <utility>

#include "catalog/film_fields.h"
#include "catalog/ordering.h"
#include "catalog/upper_case_rus.h"
#include "reports/report_file.h"
#include "session/catalog_session.h"
#include "session/session_messages.h"

// The verbs that file, remove, change, order, find and write out what the catalog holds.

namespace kestrova {

// films[d] belongs to discs[d]; a disc without films still gets an empty list, so the indexes stay
// in step.
TreeOrder orderOf(const CatalogTree& tree) {
  TreeOrder order;
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    Node* disc = tree.topLevel(d);
    order.discs.push_back(disc);
    std::vector<Node*>& films = order.films.emplace_back();
    for (int f = 0; f < disc->childCount(); ++f)
      films.push_back(disc->child(f));
  }
  return order;
}

AddResult CatalogSession::file(const AviInfoData& film) {
  // Declared before the run, which keeps a reference to it and is destroyed first.
  AskTheUser questions(ui_);
  FilingRun run = filing(questions);
  return run.file(film);  // the run's end runs the name order
}

Removal CatalogSession::remove(Node* node, bool askFirst) {
  Removal removal;
  if (!node)
    return removal;
  // A node without children takes the single-film path below, even at top level, and is removed
  // without the question.
  const bool wholeDisc = node->hasChildren();
  if (wholeDisc && askFirst && options_.RemDiscCB &&
      !ui_.askYesNo(std::string(messages::kDeleteDiscText),
                    std::string(messages::kDeleteDiscCaption))) {
    return removal;
  }
  Node* disc = wholeDisc || !node->parent() ? node : node->parent();
  // Names and positions are read before the removal, while the nodes still exist. For the only
  // film of disc 2 this gives discIndex 2, discRemoved true and firstFilm 0, so restore() makes
  // the disc at 2 and then the film in it.
  removal.discName = disc->text();
  removal.discIndex = disc->index();
  removal.discRemoved = wholeDisc || !node->parent() || disc->childCount() == 1;
  removal.firstFilm = wholeDisc ? 0 : node->index();
  if (wholeDisc) {
    for (int f = 0; f < node->childCount(); ++f) {
      if (const AviInfoData* record = node->child(f)->record())
        removal.films.push_back(*record);
    }
    catalog_.removeDisc(node);
  } else {
    if (const AviInfoData* record = node->record())
      removal.films.push_back(*record);
    catalog_.removeFilm(node);
  }
  removal.removed = true;
  return removal;
}

Change CatalogSession::change(Node* film, AviInfoData record) {
  Change change;
  // An empty title is refused here, with `changed` left false and nothing touched.
  if (!film || !film->record() || record.Title.empty())
    return change;
  change.previous = *film->record();
  // A film never moves to another disc by a change.
  record.DiscName = change.previous.DiscName;
  // The frames stay the film's whatever text changed; they are beside the catalog file,
  // so a catalog without one has none to carry.
  try {
    carryFilmFrames(path_, fileTextsOf(change.previous), fileTextsOf(record), heldLock_.get());
  } catch (const StoreError& e) {
    // Frames that could not be carried do not stop the change; the caller learns of it from
    // framesProblem.
    change.framesProblem = e.what();
  }
  // Starts from a copy of the film's data, so what it holds besides the record is kept.
  auto updated = std::make_unique<el>(*film->data());
  updated->data = record;
  CatalogTree& tree = catalog_.tree();
  tree.setData(film, std::move(updated));
  // A new title re-sorts the disc's films by the tree's own order.
  tree.setText(film, record.Title.str());
  change.changed = true;
  return change;
}

TreeOrder CatalogSession::sort() {
  TreeOrder before = orderOf(catalog_.tree());
  tSortTree(catalog_.tree());
  return before;
}

Options CatalogSession::setOptions(const Options& options) {
  return std::exchange(options_, options);
}

Node* CatalogSession::find(const std::string& pattern, Node* start) const {
  if (pattern.empty() || !start)
    return nullptr;
  const std::string folded = UpperCaseRus(pattern);
  // The start node itself is tested, so a caller going on from a hit must pass the node after it,
  // as findAll() does. A null start gives null, which ends that loop.
  for (Node* n = start; n; n = n->next()) {
    if (UpperCaseRus(n->text()).find(folded) != std::string::npos)
      return n;
  }
  return nullptr;
}

std::vector<Node*> CatalogSession::findAll(const std::string& pattern) const {
  std::vector<Node*> found;
  for (Node* n = find(pattern, catalog_.tree().first()); n; n = find(pattern, n->next()))
    found.push_back(n);
  return found;
}

std::vector<CatalogSession::FieldHit> CatalogSession::findInFields(
    const std::string& pattern, std::span<const FilmField* const> fields) const {
  std::vector<FieldHit> found;
  if (pattern.empty())
    return found;
  const std::string folded = UpperCaseRus(pattern);
  for (Node* n = catalog_.tree().first(); n; n = n->next()) {
    const AviInfoData* film = n->record();
    if (!film)
      continue;
    for (const FilmField* field : fields) {
      // One hit per film: the first match in the order of `fields` is reported, and the rest are
      // not tried.
      if (UpperCaseRus(field->text(*film)).find(folded) != std::string::npos) {
        found.push_back({n, field});
        break;
      }
    }
  }
  return found;
}

std::string CatalogSession::report(ReportKind kind, const ReportRequest& request) const {
  const ReportKindInfo& info = reportKind(kind);
  // A whole-catalog kind is never brief. For the others EasyGenCB makes the report brief even if
  // the request does not ask for it. The catalog path is passed only when the kind takes frames
  // and the request wants them.
  ReportInput input{
      .tree = catalog_.tree(),
      .options = options_,
      .brief = !info.wholeCatalog && (request.brief || options_.EasyGenCB),
      .catalogPath = info.takesFrames && request.frames ? path_ : std::string(),
      .collation = reportCollation_,
      .sortKey = reportSortKey_,
  };
  return info.write(input);
}

std::string CatalogSession::writeReport(ReportKind kind, const std::string& target,
                                        const ReportRequest& request) const {
  // Building the report is inside the try as well, so a StoreError from either step becomes the
  // returned text. An empty text means it was written.
  try {
    writeReportFile(target, report(kind, request));
  } catch (const StoreError& e) {
    return e.what();
  }
  return {};
}

FramesTaken CatalogSession::takeFrames(const std::string& filmPath, const FileTexts& film) const {
  return takeAndKeepFrames(path_, filmPath, film);
}

// Joins the keys of the films in memory with those of the catalog file, as the two may differ
// while changes are unsaved. It throws when the file cannot be read in full, because a short list
// would make frames still in use look unused.
FrameKeys CatalogSession::framesInUse() const {
  FrameKeys keep = frameKeysOf(catalog_.tree());
  Catalog onDisk;
  // The file's options are loaded into a local and dropped, so the session's own stay as they are.
  Options options;
  LoadResult loaded;
  try {
    loaded = CatalogStore().LoadData(path_, onDisk, options);
  } catch (const StoreError&) {
    throw StoreError(std::string(messages::kPruneFramesUnreadable));
  }
  if (loaded.partial)
    throw StoreError(std::string(messages::kPruneFramesUnreadable));
  keep.merge(frameKeysOf(onDisk.tree()));
  return keep;
}

}  // namespace kestrova

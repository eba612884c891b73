/*
 * Turns changes already made through the catalog session into commands on a QUndoStack, which can
 * then take them back and make them again. A change is reported here after the fact, becomes a
 * command holding what its inverse needs, and goes to the stack directly or, between beginStep and
 * endStep, into the open step. The commands find their films by position or by record value and
 * keep no node pointers, since undoing and redoing takes nodes out and puts them back. The stack's
 * clean signal leads back to the catalog's saved mark.
 */
#include "undo/catalog_undo.h"

#include <QAction>
#include <algorithm>
#include <utility>

#include "qt_text.h"

namespace kestrova {
namespace {

QString quoted(std::string_view cp1251) {
  return QStringLiteral("«") + fromCp1251(cp1251) + QStringLiteral("»");
}

// Every command is recorded after its change was made: the first redo, which
// QUndoStack::push runs, finds it done.
class RecordedCommand : public QUndoCommand {
 public:
  // With a step as its parent the command is that step's child and is owned by it; with null it
  // stands alone, for the stack to own.
  RecordedCommand(CatalogSession& session, const QString& text, QUndoCommand* step)
      : QUndoCommand(step), session_(session) {
    setText(text);
  }

  // For a command inside a step the first redo comes when the step is pushed: QUndoCommand runs
  // its children's redo in order, and their undo in reverse. Each child therefore skips exactly
  // one run.
  void redo() final {
    if (done_) {
      done_ = false;
      return;
    }
    doAgain();
  }
  void undo() final { takeBack(); }

 protected:
  virtual void doAgain() = 0;
  virtual void takeBack() = 0;
  CatalogSession& session_;

 private:
  bool done_ = true;
};

// Films out of the catalog (a removal) or into it (an add), by position: taken out, each
// leaves a Removal that puts it back where it was.
class FilmsCommand : public RecordedCommand {
 public:
  struct Place {
    int disc = 0;
    int film = 0;
    bool operator<(const Place& o) const { return disc != o.disc ? disc < o.disc : film < o.film; }
  };

  // For a removal just made: its Removal is at hand, so the first undo can put the films back at
  // once.
  static FilmsCommand* takenOut(CatalogSession& session, const QString& text, Removal removal,
                                QUndoCommand* step) {
    auto* command = new FilmsCommand(session, text, false, step);
    command->removals_.push_back(std::move(removal));
    return command;
  }
  // For films just added: only their places are known yet. Places 2 and 5 on one disc are held as
  // 5, 2; taking out 2 first would make 5 into 4.
  static FilmsCommand* putIn(CatalogSession& session, const QString& text,
                             std::vector<Place> places, QUndoCommand* step) {
    auto* command = new FilmsCommand(session, text, true, step);
    // The last first, so that taking one out moves none of those still to come.
    std::sort(places.rbegin(), places.rend());
    command->places_ = std::move(places);
    return command;
  }

 protected:
  void doAgain() override { addedFilms_ ? putBack() : takeOut(); }
  void takeBack() override { addedFilms_ ? takeOut() : putBack(); }

 private:
  FilmsCommand(CatalogSession& session, const QString& text, bool addedFilms, QUndoCommand* step)
      : RecordedCommand(session, text, step), addedFilms_(addedFilms) {}

  // Runs from places_ the first time an add is undone and from removals_ ever after. Both ways
  // leave in removals_ what the next putBack needs.
  void takeOut() {
    CatalogTree& tree = session_.catalog().tree();
    if (!places_.empty()) {
      for (const Place& p : places_) {
        // A place that is no longer in the tree is skipped. Higher discs come first too, so a disc
        // that goes with its last film shifts none still to come.
        if (p.disc < tree.topLevelCount() && p.film < tree.topLevel(p.disc)->childCount())
          removals_.push_back(session_.remove(tree.topLevel(p.disc)->child(p.film), false));
      }
      places_.clear();
      return;
    }
    for (Removal& r : removals_) {
      if (r.discIndex < 0 || r.discIndex >= tree.topLevelCount())
        continue;
      Node* disc = tree.topLevel(r.discIndex);
      // A removal that took the disc with it is repeated on the disc node itself, any other on the
      // film now standing at the first removed position.
      Node* node = r.discRemoved                      ? disc
                   : r.firstFilm < disc->childCount() ? disc->child(r.firstFilm)
                                                      : nullptr;
      // The fresh Removal replaces the old one, so the next undo restores from the tree as it was
      // just now.
      r = session_.remove(node, false);
    }
  }

  void putBack() {
    // Backwards, the last taken out first: each Removal then meets the tree as it was right after
    // that removal, and its positions hold.
    for (auto r = removals_.rbegin(); r != removals_.rend(); ++r)
      session_.restore(*r);
  }

  bool addedFilms_;
  std::vector<Place> places_;  // of films just added, until first taken out
  std::vector<Removal> removals_;
};

// Finds a film by the value of its record, going through the discs in tree order; null when no
// film holds an equal one.
Node* filmWithRecord(const CatalogTree& tree, const AviInfoData& record) {
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    for (int f = 0; f < disc->childCount(); ++f) {
      Node* film = disc->child(f);
      if (film->record() && *film->record() == record)
        return film;
    }
  }
  return nullptr;
}

class ChangeCommand : public RecordedCommand {
 public:
  // The base is initialised before the members, so the title is read here before `before` is moved
  // from.
  ChangeCommand(CatalogSession& session, AviInfoData before, AviInfoData after, QUndoCommand* step)
      : RecordedCommand(session, QStringLiteral("изменение ") + quoted(before.Title), step),
        before_(std::move(before)),
        after_(std::move(after)) {}

 protected:
  void doAgain() override { swap(before_, after_); }
  void takeBack() override { swap(after_, before_); }

 private:
  // Replaces the record `from` in the tree with `to`; the command's own two records stay as they
  // are, ready for the opposite direction. Without a matching film nothing happens.
  void swap(const AviInfoData& from, const AviInfoData& to) {
    if (Node* film = filmWithRecord(session_.catalog().tree(), from))
      session_.change(film, to);
  }
  AviInfoData before_, after_;
};

class SortCommand : public RecordedCommand {
 public:
  SortCommand(CatalogSession& session, Reordering reordering, QUndoCommand* step)
      : RecordedCommand(session, QStringLiteral("сортировку"), step),
        reordering_(std::move(reordering)) {}

 protected:
  // Sorting again gives back the order it found, and the reordering is worked out anew from it, so
  // that the next undo reverses this run and not the first one.
  void doAgain() override {
    const TreeOrder before = session_.sort();
    reordering_ = reorderingSince(before, session_.catalog().tree());
  }
  void takeBack() override { session_.undoReordering(reordering_); }

 private:
  Reordering reordering_;
};

class OptionsCommand : public RecordedCommand {
 public:
  OptionsCommand(CatalogSession& session, Options before, Options after, QUndoCommand* step)
      : RecordedCommand(session, QStringLiteral("изменение настроек"), step),
        before_(before),
        after_(after) {}

 protected:
  void doAgain() override { session_.setOptions(after_); }
  void takeBack() override { session_.setOptions(before_); }

 private:
  Options before_, after_;
};

// The catalog made whole as it was on either side of a merge: the merge touched films
// anywhere, and what it did is not told film by film.
class MergeCommand : public RecordedCommand {
 public:
  // Holds both contents for as long as the command lives, so that it can go back and forth any
  // number of times.
  MergeCommand(CatalogSession& session, CatalogContent before, CatalogContent after,
               QUndoCommand* step)
      : RecordedCommand(session, QStringLiteral("слияние с изменениями другой программы"), step),
        before_(std::move(before)),
        after_(std::move(after)) {}

 protected:
  void doAgain() override { session_.setContent(after_); }
  void takeBack() override { session_.setContent(before_); }

 private:
  CatalogContent before_, after_;
};

}  // namespace

// The commands keep a reference to `session`, so it has to outlive their use.
CatalogUndo::CatalogUndo(CatalogSession& session, QObject* parent)
    : QObject(parent), session_(session) {
  stack_.setObjectName(QStringLiteral("CatalogUndoStack"));
  connect(&stack_, &QUndoStack::cleanChanged, this, &CatalogUndo::cleanChanged);
}

QAction* CatalogUndo::createUndoAction(QObject* parent) {
  QAction* action = stack_.createUndoAction(parent, QStringLiteral("Отменить"));
  action->setObjectName(QStringLiteral("UndoAction"));
  // Connected after the stack's own undo on the same signal, so listeners hear catalogChanged when
  // the undo is already done. Calling undo on the stack directly does not emit it.
  connect(action, &QAction::triggered, this, &CatalogUndo::catalogChanged);
  return action;
}

QAction* CatalogUndo::createRedoAction(QObject* parent) {
  QAction* action = stack_.createRedoAction(parent, QStringLiteral("Повторить"));
  action->setObjectName(QStringLiteral("RedoAction"));
  connect(action, &QAction::triggered, this, &CatalogUndo::catalogChanged);
  return action;
}

void CatalogUndo::removed(const Removal& removal) {
  if (!removal.removed)
    return;
  // A disc that went with its only film is named after that film; one that went with three films,
  // or with none, is named after the disc.
  const bool wholeDisc = removal.discRemoved && removal.films.size() != 1;
  const QString text = wholeDisc || removal.films.empty()
                           ? QStringLiteral("удаление диска ") + quoted(removal.discName)
                           : QStringLiteral("удаление ") + quoted(removal.films.front().Title);
  record(FilmsCommand::takenOut(session_, text, removal, step_));
}

// All places are read before anything else moves, so they describe one and the same tree. Null
// nodes and nodes without a parent are left out.
void CatalogUndo::added(const std::vector<Node*>& films, const QString& text) {
  std::vector<FilmsCommand::Place> places;
  for (const Node* film : films) {
    if (film && film->parent())
      places.push_back({film->parent()->index(), film->index()});
  }
  if (!places.empty())
    record(FilmsCommand::putIn(session_, text, std::move(places), step_));
}

void CatalogUndo::changed(const AviInfoData& before, const AviInfoData& after) {
  if (before != after)
    record(new ChangeCommand(session_, before, after, step_));
}

// A sort that moved nothing is not recorded, so it costs the user no empty undo.
void CatalogUndo::sorted(const TreeOrder& before) {
  Reordering reordering = reorderingSince(before, session_.catalog().tree());
  if (reordering.moved())
    record(new SortCommand(session_, std::move(reordering), step_));
}

void CatalogUndo::optionsChanged(const Options& before, const Options& after) {
  if (before != after)
    record(new OptionsCommand(session_, before, after, step_));
}

void CatalogUndo::merged(CatalogContent before, CatalogContent after) {
  record(new MergeCommand(session_, std::move(before), std::move(after), step_));
}

// Steps may nest: only the outermost begin makes the parent command, and inner ones just raise the
// count.
void CatalogUndo::beginStep() {
  if (stepDepth_++ == 0)
    step_ = new QUndoCommand;
}

// With two begins, the first end lowers the depth to 1 and returns, the second reaches 0 and
// pushes. An end without a begin is ignored.
void CatalogUndo::endStep() {
  if (stepDepth_ == 0 || --stepDepth_ > 0)
    return;
  // Cleared before the push, so that whatever is recorded from here on no longer joins this step.
  QUndoCommand* step = std::exchange(step_, nullptr);
  if (step->childCount() == 0) {
    delete step;
    return;
  }
  step->setText(step->child(0)->text());
  stack_.push(step);
}

void CatalogUndo::record(QUndoCommand* command) {
  // In a step the command is already the step's child, pushed with it.
  if (!step_)
    stack_.push(command);
}

// Makes the present position the clean one. If it was not clean before, the stack signals
// cleanChanged, which marks the catalog saved.
void CatalogUndo::saved() {
  stack_.setClean();
}

void CatalogUndo::forgetAll() {
  // What is in memory stays as it is, saved or not.
  forgetting_ = true;
  // An emptied stack counts as clean and may signal so; the flag, set around this call, keeps that
  // from marking unsaved changes as saved.
  stack_.clear();
  forgetting_ = false;
}

void CatalogUndo::cleanChanged(bool clean) {
  // Back where the file is: what is in memory is what was loaded or saved.
  if (clean && !forgetting_)
    session_.catalog().markSaved();
}

}  // namespace kestrova

#include "moc_catalog_undo.cpp"

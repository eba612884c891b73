#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <vector>

#include "session/catalog_session.h"

class QAction;

namespace kestrova {

// The window's undo and redo of what it changed in the catalog. Each change is made by the
// catalog session's verb first and then recorded here with what that verb gave back; undo
// runs the verb's inverse, redo the verb again. A step that made several changes (an apply
// and the name order after it) is undone whole.
//
// The stack's clean state is the file as last loaded or saved: undone back to it, the
// catalog counts as unchanged again.
class CatalogUndo : public QObject {
  Q_OBJECT

 public:
  explicit CatalogUndo(CatalogSession& session, QObject* parent = nullptr);

  QUndoStack& stack() { return stack_; }
  // "Отменить …" / "Повторить …", named after the step they would take.
  QAction* createUndoAction(QObject* parent);
  QAction* createRedoAction(QObject* parent);

  // A step of several changes, recorded between these two as one, named after its first
  // change; a step that changed nothing is no step.
  void beginStep();
  void endStep();

  // A removal made (by the delete command).
  void removed(const Removal& removal);
  // Films just filed: the film nodes as they stand now. `text` names the step.
  void added(const std::vector<Node*>& films, const QString& text);
  // A film's record changed from `before` to `after`.
  void changed(const AviInfoData& before, const AviInfoData& after);
  // The name order ran; `before` is the order it found.
  void sorted(const TreeOrder& before);
  void optionsChanged(const Options& before, const Options& after);
  // A save took in another program's changes: the catalog went from `before` to `after`.
  void merged(CatalogContent before, CatalogContent after);

  // The catalog was saved: this is the state the file holds.
  void saved();
  // Another catalog was opened (or this one read again): nothing before it can be undone.
  void forgetAll();

 signals:
  // An undo or redo changed the catalog or the options.
  void catalogChanged();

 private:
  void cleanChanged(bool clean);
  // The step being recorded, or the stack itself.
  void record(QUndoCommand* command);

  CatalogSession& session_;
  QUndoStack stack_;
  QUndoCommand* step_ = nullptr;
  int stepDepth_ = 0;
  bool forgetting_ = false;
};

}  // namespace kestrova

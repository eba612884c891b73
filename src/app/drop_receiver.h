#pragma once

#include <QObject>

#include "drop_target.h"

class QWidget;

namespace kestrova {

// Takes the files dropped on the main window and on its text boxes: a file dropped on a
// text box is for the window, not a text to paste; a dragged text is still the box's.
class DropReceiver : public QObject {
  Q_OBJECT

 public:
  explicit DropReceiver(QObject* parent = nullptr);

  // Takes the drops on `widget` from now on.
  void receiveOn(QWidget* widget);

 signals:
  // The commands may show dialogs: this comes once the drop is over, not inside it, so
  // that the program the file came from is not kept waiting.
  void dropped(const kestrova::DropTarget& target);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kestrova

#include "dialog_look.h"

#include <QScreen>

namespace kestrova {

void makeFixedDialog(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setModal(true);
  dialog.adjustSize();
  dialog.setFixedSize(dialog.sizeHint());
}

void centreOnDesktop(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    const QRect desktop = screen->availableGeometry();
    window.move(desktop.center() - QPoint(window.width() / 2, window.height() / 2));
  }
}

}  // namespace kestrova

#include "dialog_look.h"

#include <QScreen>
#include <algorithm>

#include "window_fit.h"

namespace kestrova {

void makeProgramDialog(QDialog& dialog) {
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setModal(true);
  dialog.adjustSize();
  keepOnScreen(dialog);
}

void centreOnDesktop(QWidget& window) {
  if (const QScreen* screen = window.screen()) {
    const QRect desktop = screen->availableGeometry();
    // The frame is centred: a window as large as the screen keeps its title bar on it.
    const QSize outer = window.frameGeometry().size();
    const QPoint at = desktop.center() - QPoint(outer.width() / 2, outer.height() / 2);
    window.move(std::max(at.x(), desktop.left()), std::max(at.y(), desktop.top()));
  }
}

}  // namespace kestrova

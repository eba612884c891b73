#pragma once

#include <QDialog>

namespace kestrova {

// The program's dialogs: only a close control, at the size their layout asks for, yet never
// beyond the screen and resizable to fit a small one; centred on the desktop when shown.
void makeProgramDialog(QDialog& dialog);
void centreOnDesktop(QWidget& window);

}  // namespace kestrova

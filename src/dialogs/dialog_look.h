#pragma once

#include <QDialog>

namespace kestrova {

// The program's dialogs: a fixed border with only a close control, centred on the desktop
// when shown.
void makeFixedDialog(QDialog& dialog);
void centreOnDesktop(QWidget& window);

}  // namespace kestrova

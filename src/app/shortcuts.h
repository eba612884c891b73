#pragma once

#include <QKeySequence>
#include <QString>
#include <string_view>

#include "control_texts.h"

namespace kestrova {

// The keys of the window's commands, by the control whose command they run. Each control's
// tooltip names its keys after its hint.
struct CommandShortcut {
  std::string_view control;
  const char* keys;  // Qt's portable text
};

inline constexpr CommandShortcut kCommandShortcuts[] = {
    {"FileOpenBtn", "Ctrl+O"}, {"FileSaveBtn", "Ctrl+S"},   {"ScanBtn", "Ctrl+Shift+A"},
    {"AboutBtn", "F1"},        {"ExitBtn", "Ctrl+Q"},       {"DelBtn", "Del"},
    {"FindBtn", "Ctrl+F"},     {"SpeedButton2", "F3"},      {"FilterEdit", "Ctrl+L"},
    {"UndoBtn", "Ctrl+Z"},     {"RedoBtn", "Ctrl+Shift+Z"},
};

inline QKeySequence shortcutOf(std::string_view control) {
  for (const CommandShortcut& s : kCommandShortcuts) {
    if (s.control == control)
      return QKeySequence(QString::fromLatin1(s.keys), QKeySequence::PortableText);
  }
  return {};
}

// The hint as it stands, then the keys in brackets: "Сохранить (Ctrl+S)".
inline QString tooltipOf(std::string_view control) {
  const QString hint = hintOf(control);
  const QKeySequence keys = shortcutOf(control);
  if (keys.isEmpty())
    return hint;
  const QString shown = keys.toString(QKeySequence::NativeText);
  return hint.isEmpty() ? shown : hint + QStringLiteral(" (") + shown + QLatin1Char(')');
}

}  // namespace kestrova

#pragma once

#include <QString>
#include <string_view>

#include "catalog/film_fields.h"
#include "commands/captions.h"

namespace kestrova {

inline QString qtext(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The caption and the hint of a control of the main window or its dialogs, by its name.
inline captions::Control controlTexts(std::string_view name) {
  for (const auto& table : {captions::find(captions::kMainWindowControls, name),
                            captions::find(captions::kOptionsControls, name),
                            captions::find(captions::kSearchControls, name)}) {
    if (!table.name.empty())
      return table;
  }
  if (const FilmField* field = filmFieldByLabelControl(name))
    return {field->labelControl, field->caption, {}};
  return {};
}

inline QString captionOf(std::string_view name) {
  return qtext(controlTexts(name).caption);
}
inline QString hintOf(std::string_view name) {
  return qtext(controlTexts(name).hint);
}

}  // namespace kestrova

#pragma once

#include <string>

#include "catalog/avi_info_data.h"
#include "session/film_choices.h"

namespace kestrova {

// The texts of the main window's form, Windows-1251 like the catalog's. The form is not
// bound to the selected node: its texts stay until a command or the selection changes them.
struct FormState {
  std::string cdName;   // "Название диска*"
  std::string type;     // "Тип диска*", editable list
  std::string quality;  // "Качество*", editable list
  FileTexts file;       // TitleEdit … bppEdit
  FileTexts tooltips;   // the file fields' tooltips: the last probed file's texts
  AboutTexts about;     // the "О фильме" panel

  bool operator==(const FormState&) const = default;
};

}  // namespace kestrova

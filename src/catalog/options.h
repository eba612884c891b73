#pragma once

#include <string_view>

namespace kestrova {

// The on/off options; the catalog file stores them and the options dialog shows them. Their
// defaults are these initialisers, nowhere else.
struct Options {
  bool SortCB = false;
  bool AddToDiscCB = true;
  bool RemDiscCB = true;
  bool AutoSaveCB = true;
  bool EasyGenCB = false;

  bool operator==(const Options&) const = default;
};

// One option: its name (the dialog's check box, the command line, JSON), its key in the
// catalog file's settings section (UTF-8; the file keeps it in Windows-1251) and its member.
struct OptionField {
  std::string_view name;
  std::string_view catalogKey;
  bool Options::*member;
};

// Every option, in the order the catalog file keeps them. The window's captions for them
// are the window's own texts.
inline constexpr OptionField kOptionFields[] = {
    {"AutoSaveCB", "Запрос при выходе", &Options::AutoSaveCB},
    {"SortCB", "Сортировать", &Options::SortCB},
    {"AddToDiscCB", "Запрос при добавлении", &Options::AddToDiscCB},
    {"RemDiscCB", "Запрос при удалении", &Options::RemDiscCB},
    {"EasyGenCB", "Краткая информация", &Options::EasyGenCB},
};
inline constexpr std::size_t kOptionCount = std::size(kOptionFields);

}  // namespace kestrova

#pragma once

#include <string>
#include <string_view>

#include "version.h"

// The captions and tooltips of the main window and its two dialogs (UTF-8), by control
// name, so that the widgets and the tests read them from one place.
namespace kestrova::captions {

inline constexpr std::string_view kApplicationTitle = "Kestrova";
// The window caption carries the program's version.
inline const std::string kMainWindow = "Кестрова - " + std::string(kVersion);
inline constexpr std::string_view kInfoBoxCaption = kApplicationTitle;
inline constexpr std::string_view kErrorBoxCaption = "Error";

struct Control {
  std::string_view name;
  std::string_view caption;  // empty for icon buttons and text boxes
  std::string_view hint;     // the tooltip; empty when the control has none
};

// Every captioned or hinted control of the main window but the fields' labels, toolbar first,
// left to right, then the two panels, the Apply control and the command row.
inline constexpr Control kMainWindowControls[] = {
    // Toolbar: icon buttons without caption.
    {"FileOpenBtn", "", "Открыть файл данных"},
    {"FileSaveBtn", "", "Сохранить"},
    {"ScanBtn", "", "Добавить диск целиком"},
    {"OptionsBtn", "", "Настройки"},
    {"ScreenBtn", "", "Сделать скриншоты"},
    {"StatsBtn", "", "Статистика"},
    {"DupesBtn", "", "Повторы"},
    {"WebBtn", "", "Посетить сайт программы"},
    {"AboutBtn", "", "Помощь"},
    {"ExitBtn", "", "Выход"},
    // Above the tree.
    {"ListLbl", "Оптические носители", ""},
    // The two panels; the labels of their fields are the film fields' (kFilmFields).
    {"DiskInfoPaneLbl", "Информация о видео", ""},
    {"FileInfoPaneLbl", "Информация о файле", ""},
    {"ApplyBtnLbl", "Применить", "Применить изменения"},
    // Command row.
    {"OpenAVIBtn", "Открыть AVI", ""},
    {"AddBtn", "Добавить", "Добавить в список"},
    {"DelBtn", "Удалить", ""},
    {"FindBtn", "Найти", "Поиск"},
    {"CreateTxtBtn", "Создать TXT", "Генерировать TXT файл"},
    {"CreateHtmBtn", "Создать HTML", "Генерировать HTML файл"},
};

// File dialogs: one "description|patterns" filter each; the report dialog has two.
inline constexpr std::string_view kAviFilter = "Файлы в формате AVI|*.avi";
inline constexpr std::string_view kCatalogFilter = "Файлы базы данных программы|*.ini;*.pkb";
inline constexpr std::string_view kBackupFilter = "Резервные копии|*.bak;*.bak.*";
inline constexpr std::string_view kReportFilter = "htm|*.htm|txt|*.txt";
// Each report button's dialog adds the whole-catalog kinds of its button: the table of
// report kinds (reports/report_kinds.h) gives them.

// Options dialog.
inline constexpr std::string_view kOptionsWindow = "Настройки";
inline constexpr std::string_view kOptionsGroup = "Общие";
inline constexpr std::string_view kOptionsClose = "Закрыть";
// The check boxes in their order; SortCB's caption ends with a blank.
inline constexpr Control kOptionsControls[] = {
    {"SortCB", "Сортировать список по имени (диски и их содержание) ", ""},
    {"AddToDiscCB", "Запрос при добавлении в один диск", ""},
    {"RemDiscCB", "Запрос при удалении диска", ""},
    {"AutoSaveCB", "Запрос на сохранение файла при выходе из программы", ""},
    {"EasyGenCB", "Краткое описание при генерации TXT или HTML файла", ""},
};

// Search dialog.
inline constexpr std::string_view kSearchWindow = "Найти";
inline constexpr Control kSearchControls[] = {
    {"Label1", "Что ищем?", ""},
    {"SpeedButton1", "Искать", "Поиск по выражению"},
    {"SpeedButton2", "Далее", "Искать далее"},
};

// The entry of `name` in one of the tables above; an empty entry when there is none.
template <std::size_t N>
constexpr Control find(const Control (&table)[N], std::string_view name) {
  for (const Control& c : table) {
    if (c.name == name)
      return c;
  }
  return {};
}

}  // namespace kestrova::captions

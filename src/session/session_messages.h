#pragma once

#include <string_view>

// What the catalog session tells the user through UserInterface, whichever front end shows
// it (UTF-8): the add rules' complaints and questions, the save's questions. The pieces that
// name a file, film or disc are joined around these by the session.
namespace kestrova::messages {

// The add rules' complaints about the form (the window shows them in its status bar).
inline constexpr std::string_view kNoTitle = "Введите название видео";
inline constexpr std::string_view kMissingFields =
    "Пожалуйста заполните все поля, помеченные звездочкой";

// Question boxes: caption, then the text around the name it carries.
inline constexpr std::string_view kSaveCaption = "Сообщение";
inline constexpr std::string_view kSavePrefix = "Сохранить изменения в файле ";
inline constexpr std::string_view kSaveSuffix = "?";

inline constexpr std::string_view kSameTitleCaption = "Предупреждение";
inline constexpr std::string_view kSameTitlePrefix = "Фильм с названием \"";
inline constexpr std::string_view kSameTitleSuffix =
    "\" уже присутствует на одном из дисков. Продолжить добавление?";

// The caption's spelling is the program's own and stays as it is.
inline constexpr std::string_view kDiscExistsCaption = "Диск уже сушествует";
inline constexpr std::string_view kDiscExistsPrefix = "Диск с именем \"";
inline constexpr std::string_view kDiscExistsSuffix = "\" уже существует, хотите добавить в него?";

inline constexpr std::string_view kDeleteDiscCaption = "Подтверждение";
inline constexpr std::string_view kDeleteDiscText =
    "Вы уверены что хотите удалить диск, со всем содержимым?";

// Information box: "Фильм "title" уже есть на диске "disc"".
inline constexpr std::string_view kDuplicatePrefix = "Фильм \"";
inline constexpr std::string_view kDuplicateMiddle = "\" уже есть на диске \"";
inline constexpr std::string_view kDuplicateSuffix = "\"";

// The question before a save over a catalog file that another program saved since it was
// read.
inline constexpr std::string_view kFileChanged = "Файл каталога изменён другой программой";
inline constexpr std::string_view kFileChangedCaption = "Сообщение";

// Question after a save that failed because the catalog's folder is gone or cannot be
// written.
inline constexpr std::string_view kSaveElsewherePrefix = "Каталог нельзя сохранить в папку «";
inline constexpr std::string_view kSaveElsewhereSuffix = "». Сохранить его в другой файл?";

// The clean-up of the frames folder when the catalog on disk was read only in part.
inline constexpr std::string_view kPruneFramesUnreadable =
    "Файл каталога на диске прочитан не полностью: неизвестно, чьи это кадры; ничего не удалено";

}  // namespace kestrova::messages

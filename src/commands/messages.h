#pragma once

#include <string_view>

// What the main window tells the user: status texts, question and box texts (UTF-8). The
// pieces that name a file, film or disc are joined around these in the commands.
namespace kestrova::messages {

// Status bar.
inline constexpr std::string_view kNoTitle = "Введите название видео";
inline constexpr std::string_view kMissingFields =
    "Пожалуйста заполните все поля, помеченные звездочкой";
inline constexpr std::string_view kChangesApplied = "Изменения сохранены";
inline constexpr std::string_view kOpenedPrefix = "Файл ( ";
inline constexpr std::string_view kOpenedSuffix = " ) - открыт";
inline constexpr std::string_view kSavedPrefix = "Файл ( ";
inline constexpr std::string_view kSavedSuffix = " ) - сохранен";
inline constexpr std::string_view kReportPrefix = "Файл - ( ";
inline constexpr std::string_view kReportSuffix = " ) был создан";
// After an add, a delete and a search, so that the bar never shows a stale complaint.
inline constexpr std::string_view kAddedPrefix = "Фильм \"";
inline constexpr std::string_view kAddedMiddle = "\" добавлен на диск \"";
inline constexpr std::string_view kAddedSuffix = "\"";
inline constexpr std::string_view kFilmDeletedPrefix = "Фильм \"";
inline constexpr std::string_view kDiscDeletedPrefix = "Диск \"";
inline constexpr std::string_view kDeletedSuffix = "\" удален";
inline constexpr std::string_view kSearchPrefix = "Поиск \"";
inline constexpr std::string_view kFoundMiddle = "\": найдено \"";
inline constexpr std::string_view kFoundSuffix = "\"";
inline constexpr std::string_view kNotFoundSuffix = "\": не найдено";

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

// Information box after a save that first kept a damaged or unreadable catalog file.
inline constexpr std::string_view kBackupKeptPrefix = "Прежний файл каталога сохранён как «";
inline constexpr std::string_view kBackupKeptSuffix = "»";

// Information box: "Фильм "title" уже есть на диске "disc"".
inline constexpr std::string_view kDuplicatePrefix = "Фильм \"";
inline constexpr std::string_view kDuplicateMiddle = "\" уже есть на диске \"";
inline constexpr std::string_view kDuplicateSuffix = "\"";

// The question before a save over a catalog file that another program saved since it was
// read; and the status after the window took in such a file by itself.
inline constexpr std::string_view kFileChanged = "Файл каталога изменён другой программой";
inline constexpr std::string_view kFileChangedCaption = "Сообщение";
inline constexpr std::string_view kReloadedPrefix = "Файл ( ";
inline constexpr std::string_view kReloadedSuffix =
    " ) изменён другой программой и загружен заново";

// Appended to the saved status after "Объединить": the films taken from the other
// program's save (new or changed), those it deleted, and those both sides changed (the
// window's version kept, the other in the backup).
inline constexpr std::string_view kMergedPrefix =
    "; объединено с изменениями другой программы: принято фильмов — ";
inline constexpr std::string_view kMergedRemoved = ", удалено — ";
inline constexpr std::string_view kMergedConflicts = ", в конфликте — ";

// Question after a save that failed because the catalog's folder is gone or cannot be
// written.
inline constexpr std::string_view kSaveElsewherePrefix = "Каталог нельзя сохранить в папку «";
inline constexpr std::string_view kSaveElsewhereSuffix = "». Сохранить его в другой файл?";

// Error box when a catalog was read only in part and the store gave no reason.
inline constexpr std::string_view kPartialLoadPrefix = "Файл каталога ";
inline constexpr std::string_view kPartialLoadSuffix = " прочитан не полностью";

// Film frames ("Сделать скриншоты").
inline constexpr std::string_view kNoFilmForFrames =
    "Сначала откройте видеофайл кнопкой «Открыть AVI»: кадры снимаются с файла фильма";
inline constexpr std::string_view kFramesFailedPrefix = "Кадры не сняты с файла ";
inline constexpr std::string_view kFramesTakenPrefix = "Кадры сохранены в папке ( ";
inline constexpr std::string_view kFramesTakenSuffix = " )";

// The clean-up of the frames folder: frames of films no longer in the catalog.
inline constexpr std::string_view kNoCatalogFileForFrames =
    "У каталога ещё нет файла, а значит, и папки кадров";
inline constexpr std::string_view kNoOrphanFramesPrefix =
    "Лишних кадров нет: у каждого кадра в папке ( ";
inline constexpr std::string_view kNoOrphanFramesSuffix = " ) есть фильм в каталоге";
inline constexpr std::string_view kPruneFramesCaption = "Удаление кадров";
inline constexpr std::string_view kPruneFramesPrefix =
    "Кадры фильмов, которых нет в каталоге, будут удалены из папки ( ";
inline constexpr std::string_view kPruneFramesMiddle = " ), файлов: ";
inline constexpr std::string_view kPruneFramesQuestion = "Удалить эти файлы?";
inline constexpr std::string_view kPruneFramesUnreadable =
    "Файл каталога на диске прочитан не полностью: неизвестно, чьи это кадры; ничего не удалено";
inline constexpr std::string_view kFramesRemovedPrefix = "Удалено кадров: ";

}  // namespace kestrova::messages

#pragma once

#include <string_view>

#include "session/session_messages.h"

// What the main window alone tells the user: status texts and box texts (UTF-8). The
// pieces that name a file, film or disc are joined around these in the commands. The
// questions and complaints of the catalog session, which the command line shows too, are
// in session/session_messages.h.
namespace kestrova::messages {

// Status bar.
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

// Information box after a save that first kept a damaged or unreadable catalog file.
inline constexpr std::string_view kBackupKeptPrefix = "Прежний файл каталога сохранён как «";
inline constexpr std::string_view kBackupKeptSuffix = "»";

// The status after the window took in a catalog file that another program saved.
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

// Error box when a catalog was read only in part and the store gave no reason.
inline constexpr std::string_view kPartialLoadPrefix = "Файл каталога ";
inline constexpr std::string_view kPartialLoadSuffix = " прочитан не полностью";

// Film frames ("Сделать скриншоты").
inline constexpr std::string_view kNoFilmForFrames =
    "Сначала откройте видеофайл кнопкой «Открыть AVI»: кадры снимаются с файла фильма";
inline constexpr std::string_view kFramesFailedPrefix = "Кадры не сняты с файла ";
inline constexpr std::string_view kPosterNotKeptPrefix = "Постер не сохранён: ";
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
inline constexpr std::string_view kFramesRemovedPrefix = "Удалено кадров: ";

}  // namespace kestrova::messages

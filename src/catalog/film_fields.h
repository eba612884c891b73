#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "catalog/avi_info_data.h"

namespace kestrova {

// The one description of a film's texts. The record's members, the keys of the
// catalog file, the window's labels and text boxes, the JSON names and the header rows of
// the command line and the CSV file are all read from kFilmFields; a new field is one line
// here, one member in the record, and what the probe puts into it.
struct FilmField {
  // The record's own member; nullptr for the film's description, which the record holds
  // apart (AviInfoData::description). text() and setText() reach either.
  CompactText AviInfoData::*recordText;
  // The same member as one of the file panel's texts (FileTexts); nullptr for the disc's
  // fields, which the disc panel and the filing questions give, and for the film's
  // description.
  CompactText FileTexts::*fileText;
  // The member of the film's description (AboutTexts, the "О фильме" panel); nullptr for
  // the others.
  CompactText AboutTexts::*aboutText;
  std::string_view catalogKey;  // the key in the catalog file (UTF-8 here)
  std::string_view name;        // Latin, as in JSON: "DiscName" …
  std::string_view label;       // Russian name (UTF-8), as in a header row
  std::string_view caption;     // the label in the main window
  std::string_view labelControl;
  std::string_view editControl;  // the window's text box or editable list
  bool cut;                      // cut to kFileTextLimit bytes when filed
  bool compared;                 // tells one film from another (CompareData)
  // Written to the catalog file only when it holds a text, after the fields that every
  // film has: a film without it is written as before it existed.
  bool writtenWhenSet = false;

  const CompactText& text(const AviInfoData& film) const {
    return recordText ? film.*recordText : film.about().*aboutText;
  }
  void setText(AviInfoData& film, std::string_view value) const {
    if (recordText) {
      (film.*recordText).assign(value);
    } else if (!value.empty() || !film.description.empty()) {
      // An empty text of a film without a description leaves it without one.
      (film.description.change().*aboutText).assign(value);
    }
  }
  bool is(CompactText AviInfoData::*member) const { return recordText == member; }
  bool is(CompactText AboutTexts::*member) const { return aboutText == member; }
};

namespace film_field_detail {

constexpr FilmField disc(CompactText AviInfoData::*member, std::string_view catalogKey,
                         std::string_view name, std::string_view label, std::string_view caption,
                         std::string_view labelControl, std::string_view editControl,
                         bool compared) {
  return {member,  nullptr,      nullptr,     catalogKey, name,     label,
          caption, labelControl, editControl, false,      compared, false};
}

constexpr FilmField file(CompactText FileTexts::*member, std::string_view catalogKey,
                         std::string_view name, std::string_view label, std::string_view caption,
                         std::string_view labelControl, std::string_view editControl, bool cut,
                         bool compared) {
  return {member,  member,       nullptr,     catalogKey, name,     label,
          caption, labelControl, editControl, cut,        compared, false};
}

// The film's description: never cut, never compared, written only when set.
constexpr FilmField about(CompactText AboutTexts::*member, std::string_view catalogKey,
                          std::string_view name, std::string_view caption,
                          std::string_view labelControl, std::string_view editControl) {
  return {nullptr, nullptr,      member,      catalogKey, name,  catalogKey,
          caption, labelControl, editControl, false,      false, true};
}

}  // namespace film_field_detail

// In the order of the catalog file, which is also the order of every listing (disc first,
// then the film); the file texts among them are in the order of the window's file panel.
// Every row says last whether the field tells one film from another; a file text says
// before it whether it is cut when filed. The film's description comes last: a film
// without it is written as before it existed, and other programs that read the file find
// their keys where they always were.
inline constexpr FilmField kFilmFields[] = {
    film_field_detail::disc(&AviInfoData::DiscName, "Имя", "DiscName", "Имя диска",
                            "Название диска*", "DiskNameLbl", "cdNameEdit", false),
    film_field_detail::disc(&AviInfoData::DiscType, "Тип", "DiscType", "Тип диска", "Тип диска*",
                            "DiskTypeLbl", "TypeCombo", false),
    film_field_detail::file(&FileTexts::Title, "Название", "Title", "Название",
                            "Название:", "TitleLbl", "TitleEdit", false, true),
    film_field_detail::disc(&AviInfoData::Quality, "Качество", "Quality", "Качество", "Качество*",
                            "QualityLbl", "QualityCombo", true),
    film_field_detail::file(&FileTexts::FileSize, "Размер", "FileSize", "Размер",
                            "Размер файла:", "fSizeLbl", "FileSizeEdit", true, true),
    film_field_detail::file(&FileTexts::Duration, "Продолжительность", "Duration",
                            "Продолжительность", "Продолжительность:", "LenLbl", "LenEdit", true,
                            true),
    film_field_detail::file(&FileTexts::FrameSize, "Разрешение", "FrameSize", "Разрешение",
                            "Разрешение:", "vResLbl", "FrameSizeEdit", true, true),
    film_field_detail::file(&FileTexts::FourCC, "Декодер", "FourCC", "Декодер",
                            "Декодер (FourCC):", "FccLbl", "FourCCEdit", true, true),
    film_field_detail::file(&FileTexts::VideoCodec, "Видео кодек", "VideoCodec", "Видео кодек",
                            "Видео кодек:", "vCodecLbl", "vCodecEdit", true, true),
    film_field_detail::file(&FileTexts::VideoBitrate, "Битрейт видео", "VideoBitrate",
                            "Битрейт видео", "Битрейт видео:", "bVideoLbl", "vBitrateEdit", true,
                            true),
    film_field_detail::file(&FileTexts::AudioCodec, "Аудио кодек", "AudioCodec", "Аудио кодек",
                            "Аудио кодек:", "aCodecLbl", "aCodecEdit", true, true),
    film_field_detail::file(&FileTexts::AudioBitrate, "Битрейт аудио", "AudioBitrate",
                            "Битрейт аудио", "Битрейт аудио:", "bAudioLbl", "aBitrateEdit", true,
                            true),
    // The catalog file has always spelt this key with a Latin "c" (0x63) in the middle,
    // unlike the window's label; the same word with Cyrillic "с" is another key.
    film_field_detail::file(&FileTexts::Bpp,
                            "Бит/пик"
                            "c"
                            "ель",
                            "Bpp", "Бит/пиксель", "Бит/пиксель:", "bppLbl", "bppEdit", true, true),
    film_field_detail::about(&AboutTexts::Year, "Год", "Year", "Год:", "YearLbl", "YearEdit"),
    film_field_detail::about(&AboutTexts::OriginalTitle, "Оригинальное название", "OriginalTitle",
                             "Оригинальное название:", "OriginalTitleLbl", "OriginalTitleEdit"),
    film_field_detail::about(&AboutTexts::Genre, "Жанр", "Genre", "Жанр:", "GenreLbl", "GenreEdit"),
    film_field_detail::about(&AboutTexts::Director, "Режиссёр", "Director",
                             "Режиссёр:", "DirectorLbl", "DirectorEdit"),
    film_field_detail::about(&AboutTexts::Cast, "В ролях", "Cast", "В ролях:", "CastLbl",
                             "CastEdit"),
    film_field_detail::about(&AboutTexts::Country, "Страна", "Country", "Страна:", "CountryLbl",
                             "CountryEdit"),
    film_field_detail::about(&AboutTexts::Rating, "Оценка", "Rating", "Оценка:", "RatingLbl",
                             "RatingEdit"),
    film_field_detail::about(&AboutTexts::Plot, "Описание", "Plot", "Описание:", "PlotLbl",
                             "PlotEdit"),
    film_field_detail::about(&AboutTexts::Notes, "Примечание", "Notes", "Примечание:", "NotesLbl",
                             "NotesEdit"),
};

inline constexpr std::size_t kFilmFieldCount = std::size(kFilmFields);

// How many of the fields are file texts: the text boxes of the file panel.
inline constexpr std::size_t kFileTextCount = [] {
  std::size_t n = 0;
  for (const FilmField& f : kFilmFields)
    n += f.fileText != nullptr;
  return n;
}();

// The file texts in the order of the file panel, for the places that hold a FileTexts.
inline constexpr std::array<const FilmField*, kFileTextCount> kFileTextFields = [] {
  std::array<const FilmField*, kFileTextCount> list{};
  std::size_t i = 0;
  for (const FilmField& f : kFilmFields) {
    if (f.fileText)
      list[i++] = &f;
  }
  return list;
}();

// How many of the fields describe the film: the texts of the "О фильме" panel.
inline constexpr std::size_t kAboutTextCount = [] {
  std::size_t n = 0;
  for (const FilmField& f : kFilmFields)
    n += f.aboutText != nullptr;
  return n;
}();

// The film's description in the order of its panel.
inline constexpr std::array<const FilmField*, kAboutTextCount> kAboutTextFields = [] {
  std::array<const FilmField*, kAboutTextCount> list{};
  std::size_t i = 0;
  for (const FilmField& f : kFilmFields) {
    if (f.aboutText)
      list[i++] = &f;
  }
  return list;
}();

// The field of `member`, which is one of them.
constexpr const FilmField& filmFieldOf(CompactText AviInfoData::*member) {
  for (const FilmField& f : kFilmFields) {
    if (f.recordText == member)
      return f;
  }
  throw std::invalid_argument("not a film field");
}
constexpr const FilmField& filmFieldOf(CompactText AboutTexts::*member) {
  for (const FilmField& f : kFilmFields) {
    if (f.aboutText == member)
      return f;
  }
  throw std::invalid_argument("not a film field");
}

// The field of this Latin name ("Title"); nullptr when the record has none of that name.
constexpr const FilmField* filmFieldNamed(std::string_view name) {
  for (const FilmField& f : kFilmFields) {
    if (f.name == name)
      return &f;
  }
  return nullptr;
}

// The field whose window label is `labelControl`; nullptr when there is none.
constexpr const FilmField* filmFieldByLabelControl(std::string_view labelControl) {
  for (const FilmField& f : kFilmFields) {
    if (f.labelControl == labelControl)
      return &f;
  }
  return nullptr;
}

}  // namespace kestrova

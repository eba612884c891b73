#pragma once

#include <string>
#include <string_view>

#include "catalog/avi_info_data.h"

namespace kestrova {

// The thirteen texts of a film as the program lists them outside the window (the
// command line's listing, the CSV file, the catalog page): disc first, then the film.
struct FilmField {
  std::string_view key;    // Latin name, as in JSON: "DiscName" …
  std::string_view label;  // Russian name (UTF-8), as in a header row
  std::string AviInfoData::*text;
};

inline constexpr FilmField kFilmFields[] = {
    {"DiscName", "Имя диска", &AviInfoData::DiscName},
    {"DiscType", "Тип диска", &AviInfoData::DiscType},
    {"Title", "Название", &AviInfoData::Title},
    {"Quality", "Качество", &AviInfoData::Quality},
    {"FileSize", "Размер", &AviInfoData::FileSize},
    {"Duration", "Продолжительность", &AviInfoData::Duration},
    {"FrameSize", "Разрешение", &AviInfoData::FrameSize},
    {"FourCC", "Декодер", &AviInfoData::FourCC},
    {"VideoCodec", "Видео кодек", &AviInfoData::VideoCodec},
    {"VideoBitrate", "Битрейт видео", &AviInfoData::VideoBitrate},
    {"AudioCodec", "Аудио кодек", &AviInfoData::AudioCodec},
    {"AudioBitrate", "Битрейт аудио", &AviInfoData::AudioBitrate},
    {"Bpp", "Бит/пиксель", &AviInfoData::Bpp},
};

}  // namespace kestrova

#include "store/catalog_keys.h"

#include "catalog/upper_case_rus.h"
#include "text/cp1251.h"

namespace kestrova {

const CatalogKeys& catalogKeys() {
  static const CatalogKeys keys = [] {
    auto w = [](std::string_view utf8) { return utf8ToCp1251(utf8); };
    auto film = [&](std::string_view utf8, std::string AviInfoData::*field) {
      std::string key = w(utf8);
      return CatalogKeys::FilmKey{key, UpperCaseRus(key), field};
    };
    CatalogKeys k;
    k.settingsSection = w("Общие");
    k.options = {{{w("Запрос при выходе"), &Options::AutoSaveCB},
                  {w("Сортировать"), &Options::SortCB},
                  {w("Запрос при добавлении"), &Options::AddToDiscCB},
                  {w("Запрос при удалении"), &Options::RemDiscCB},
                  {w("Краткая информация"), &Options::EasyGenCB}}};
    k.yes = w("Да");
    k.no = w("Нет");
    k.film = {{film("Имя", &AviInfoData::DiscName), film("Тип", &AviInfoData::DiscType),
               film("Название", &AviInfoData::Title), film("Качество", &AviInfoData::Quality),
               film("Размер", &AviInfoData::FileSize),
               film("Продолжительность", &AviInfoData::Duration),
               film("Разрешение", &AviInfoData::FrameSize), film("Декодер", &AviInfoData::FourCC),
               film("Видео кодек", &AviInfoData::VideoCodec),
               film("Битрейт видео", &AviInfoData::VideoBitrate),
               film("Аудио кодек", &AviInfoData::AudioCodec),
               film("Битрейт аудио", &AviInfoData::AudioBitrate),
               // The file has always spelt this key with a Latin "c" (0x63) in the middle,
               // unlike the window's label; the same word with Cyrillic "с" is another key.
               film("Бит/пик"
                    "c"
                    "ель",
                    &AviInfoData::Bpp)}};
    for (std::size_t i = 0; i < k.film.size(); ++i) {
      if (k.film[i].field == &AviInfoData::Title)
        k.titleIndex = i;
      if (k.film[i].field == &AviInfoData::DiscName)
        k.discNameIndex = i;
    }
    k.titleFolded = k.film[k.titleIndex].foldedKey;
    return k;
  }();
  return keys;
}

}  // namespace kestrova

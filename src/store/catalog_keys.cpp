/*
 * Builds, on the first call, one shared table of the catalog's section, option and film keys,
 * converting the UTF-8 names to Windows-1251 and keeping a case-folded form of those that are
 * looked up.
 */
#include "store/catalog_keys.h"

#include "catalog/upper_case_rus.h"
#include "text/cp1251.h"

namespace kestrova {

const CatalogKeys& catalogKeys() {
  static const CatalogKeys keys = [] {
    auto w = [](std::string_view utf8) { return utf8ToCp1251(utf8); };
    CatalogKeys k;
    k.settingsSection = w("Общие");
    // Folded after the conversion, because the reader compares it byte by byte with folded
    // Windows-1251 text.
    k.settingsFolded = UpperCaseRus(k.settingsSection);
    auto option = [&w](std::string_view utf8, bool Options::*member) {
      const std::string key = w(utf8);
      return CatalogKeys::OptionKey{key, UpperCaseRus(key), member};
    };
    for (std::size_t i = 0; i < kOptionCount; ++i)
      k.options[i] = option(kOptionFields[i].catalogKey, kOptionFields[i].member);
    k.yes = w("Да");
    k.no = w("Нет");
    for (std::size_t i = 0; i < kFilmFieldCount; ++i) {
      const std::string key = w(kFilmFields[i].catalogKey);
      k.film[i] = {key, UpperCaseRus(key), &kFilmFields[i], kFilmFields[i].writtenWhenSet};
    }
    k.titleFolded = UpperCaseRus(w(filmFieldOf(&AviInfoData::Title).catalogKey));
    // Both indexes follow the order of kFilmFields; a field found nowhere would leave its index at
    // 0.
    for (std::size_t i = 0; i < k.film.size(); ++i) {
      if (k.film[i].field->is(&AviInfoData::Title))
        k.titleIndex = i;
      if (k.film[i].field->is(&AviInfoData::DiscName))
        k.discNameIndex = i;
    }
    return k;
  }();
  return keys;
}

}  // namespace kestrova

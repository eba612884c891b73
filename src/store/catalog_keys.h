#pragma once

#include <array>
#include <string>

#include "catalog/film_fields.h"
#include "catalog/options.h"

namespace kestrova {

// The section and key names of the catalog text, as Windows-1251 bytes.
struct CatalogKeys {
  std::string settingsSection;  // "Общие"
  std::string settingsFolded;   // UpperCaseRus(settingsSection)
  struct OptionKey {
    std::string key;
    std::string foldedKey;
    bool Options::*option;
  };
  // In the order they are written: the order of kOptionFields.
  std::array<OptionKey, kOptionCount> options;
  std::string yes;  // "Да"
  std::string no;   // "Нет"
  struct FilmKey {
    std::string key;
    std::string foldedKey;  // UpperCaseRus(key), for the reader's lookups
    const FilmField* field;
    bool writtenWhenSet;  // left out of a film whose text is empty
  };
  // In the order they are written: the order of kFilmFields.
  std::array<FilmKey, kFilmFieldCount> film;
  std::string titleFolded;  // the folded "Название", which ends the list of films
  // Where "Название" and "Имя" stand in `film`.
  std::size_t titleIndex = 0;
  std::size_t discNameIndex = 0;
};

const CatalogKeys& catalogKeys();

}  // namespace kestrova

// The one-pass catalog reader against the indexed reading it replaced (IniFile: sections by
// name, the last section of a name whole, the last line of a key), on random texts full of
// what other hands write: sections out of order and given twice, keys in other letter
// cases, blanks, comments, unknown keys and sections, gaps and untitled films, every kind of
// line end, a zero byte.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "catalog/upper_case_rus.h"
#include "store/catalog_keys.h"
#include "store/catalog_reader.h"
#include "store/ini_file.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

struct Reading {
  std::vector<AviInfoData> films;
  Options options;
  bool partial = false;
  bool operator==(const Reading&) const = default;
};

// The films in tree order (by disc, then in the order they were filed).
std::vector<AviInfoData> filmsOf(const Catalog& catalog) {
  std::vector<AviInfoData> films;
  for (const Node* n = catalog.tree().first(); n; n = n->next()) {
    if (n->record())
      films.push_back(*n->record());
  }
  return films;
}

// The rules as the indexed reader applied them.
Reading byIndex(const std::string& text, Options options) {
  Reading r;
  const IniFile ini{std::string_view(text)};
  const CatalogKeys& keys = catalogKeys();
  const int settings = ini.findSection(keys.settingsSection);
  for (const auto& o : keys.options) {
    const bool yes = ini.valueOf(settings, UpperCaseRus(o.key)) == keys.yes;
    if (o.option != &Options::SortCB || yes)
      options.*o.option = yes;
  }
  r.options = options;
  r.partial = ini.hasTextAfterZeroByte();
  Catalog catalog;
  for (unsigned k = 1;; ++k) {
    const int section = ini.findSection(std::to_string(k));
    auto record = std::make_unique<el>();
    for (const auto& key : keys.film)
      key.field->setText(record->data, ini.valueOf(section, key.foldedKey));
    if (record->data.Title.empty()) {
      r.partial = r.partial || section >= 0 || ini.highestSectionNumber() > k;
      break;
    }
    catalog.fileRecord(std::move(record));
  }
  r.films = filmsOf(catalog);
  return r;
}

Reading inOnePass(const std::string& text, Options options) {
  Reading r;
  Catalog catalog;
  TextBuffer buffer{std::string_view(text)};
  readCatalogText(buffer, catalog, options, [&r](const std::string&) { r.partial = true; });
  r.options = options;
  r.films = filmsOf(catalog);
  return r;
}

class RandomText {
 public:
  explicit RandomText(unsigned seed) : random_(seed) {}

  std::string make() {
    std::string text;
    const int lines = pick(40);
    for (int i = 0; i < lines; ++i)
      text += line() + end();
    if (pick(20) == 0)
      text += std::string(1, '\0') + (pick(2) ? "[9]\r\n" : "  ");
    return text;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string end() {
    static const char* const ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    return ends[pick(4)];
  }
  std::string blanks() {
    return std::string(static_cast<std::size_t>(pick(3)), pick(2) ? ' ' : '\t');
  }
  std::string line() {
    static const char* const sections[] = {"1",  "2",     "3",     "4", "0",
                                           "01", "Общие", "общие", "x", ""};
    static const char* const values[] = {"Да", "да", "Нет", "a", "B", "", " x y ", "a=b", "?"};
    const CatalogKeys& keys = catalogKeys();
    switch (pick(6)) {
      case 0:
        return blanks() + "[" + blanks() + w(sections[pick(10)]) + blanks() + "]" + blanks();
      case 1: {
        std::string key = keys.film[static_cast<std::size_t>(pick(kFilmFieldCount))].key;
        if (pick(3) == 0)
          key = pick(2) ? UpperCaseRus(key) : key.substr(0, key.size() - 1);
        return blanks() + key + blanks() + "=" + w(values[pick(9)]);
      }
      case 2:
        return keys.options[static_cast<std::size_t>(pick(5))].key + "=" + w(values[pick(9)]);
      case 3:
        return pick(2) ? "; note" : w("Полка=3");
      case 4:
        return w("Название=") + w(values[pick(9)]);
      default:
        return pick(2) ? "" : "[unclosed=1";
    }
  }
  std::mt19937 random_;
};

TEST(CatalogReader, ReadsWhatTheIndexedReaderRead) {
  RandomText random(20261215);
  for (int i = 0; i < 1500; ++i) {
    const std::string text = random.make();
    for (const bool sortBefore : {false, true}) {
      Options before;
      before.SortCB = sortBefore;
      const Reading expected = byIndex(text, before);
      const Reading read = inOnePass(text, before);
      ASSERT_EQ(read.films.size(), expected.films.size()) << text;
      for (std::size_t f = 0; f < read.films.size(); ++f)
        EXPECT_EQ(read.films[f], expected.films[f]) << "film " << f + 1 << " of\n" << text;
      EXPECT_EQ(read.options, expected.options) << text;
      EXPECT_EQ(read.partial, expected.partial) << text;
    }
  }
}

}  // namespace
}  // namespace kestrova

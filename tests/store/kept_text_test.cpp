// What a catalog file holds that this program does not read (keys and sections of a later
// version or of another program) goes back into the file unchanged, with its film or where
// it stood; and a save knows the file it read without reading it again.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "catalog/ordering.h"
#include "store/catalog_store.h"
#include "store/catalog_text.h"
#include "store/pkb_codec.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::readFile;
using test::TempDir;
using test::w;
using test::writeFile;

std::string settings() {
  return w(
      "[Общие]\r\nЗапрос при выходе=Да\r\nСортировать=Нет\r\nЗапрос при добавлении=Да\r\n"
      "Запрос при удалении=Да\r\nКраткая информация=Нет\r\n");
}

// A film section as a save writes it, with `extra` lines after its keys.
std::string film(int number, const std::string& disc, const std::string& title,
                 const std::string& extra = {}) {
  std::string s = "[" + std::to_string(number) + "]\r\n" + w("Имя=") + disc + "\r\n" +
                  w("Тип=DVD\r\nНазвание=") + title + "\r\n";
  for (const char* key : {"Качество", "Размер", "Продолжительность", "Разрешение", "Декодер",
                          "Видео кодек", "Битрейт видео", "Аудио кодек", "Битрейт аудио"}) {
    s += w(key) + "=\r\n";
  }
  return s + w("Бит/пикcель=\r\n") + extra;
}

struct KeptText : testing::Test {
  TempDir dir;
  Catalog catalog;
  Options options;
  CatalogStore store;

  // The text of `name` after a load and a save of the catalog unchanged.
  std::string roundTrip(const std::string& name, const std::string& text) {
    const std::string path = dir.path(name);
    const bool packed = name.ends_with(".pkb");
    writeFile(path, packed ? PackText(text) : text);
    const LoadResult r = store.LoadData(path, catalog, options);
    EXPECT_TRUE(r.found && !r.partial) << r.problem;
    store.SaveData(path, catalog, options);
    return packed ? UnpackText(readFile(path)).text.str() : readFile(path);
  }
};

TEST_F(KeptText, UnknownKeysAndSectionsComeBackByteForByte) {
  const std::string shelf = w("Полка=3\r\n");
  const std::string described = w("Год=1979\r\nЖанр=драма\r\nПримечание=подарок\r\n");
  const std::string later = w("[Коллекции]\r\nИзбранное=1,3\r\n; a note kept with it\r\n");
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"keys of a film, after its own", settings() + film(1, "A", "a") +
                                            film(2, "A", "b", shelf + w("Коллекция=мои\r\n")) +
                                            film(3, "B", "c")},
      {"a film's description, then keys of other programs",
       settings() + film(1, "A", "a", described) + film(2, "A", "b", described + shelf)},
      {"a key of the settings", settings() + w("Тема=тёмная\r\n") + film(1, "A", "a")},
      {"sections before, between and after", w("[Программа]\r\nВерсия=7\r\n") + settings() + later +
                                                 film(1, "A", "a") + later + film(2, "A", "b") +
                                                 w("[Пусто]\r\n")},
      {"a section and a key whose names look like ours",
       settings() + film(1, "A", "a", w("Бит/пиксель=24\r\nНазвание фильма=x\r\n")) +
           w("[01]\r\nНазвание=not a film\r\n[0]\r\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"films.ini", "films.pkb"}) {
      EXPECT_EQ(roundTrip(name, c.text), c.text) << name;
      std::filesystem::remove(dir.path("films.pkb"));
    }
  }
}

// A film's unknown keys travel with it: through an edit of its record, a sort that moves it,
// and a copy of its record (the merge of another program's version copies films).
TEST_F(KeptText, AFilmKeepsItsUnknownKeysThroughEditsAndSorts) {
  const std::string shelf = w("Полка=3\r\n");
  writeFile(dir.path("films.ini"),
            settings() + film(1, "B", "z") + film(2, "A", "y", shelf) + film(3, "A", "x"));
  ASSERT_FALSE(store.LoadData(dir.path("films.ini"), catalog, options).partial);
  Node* tagged = catalog.tree().topLevel(1)->child(0);
  ASSERT_EQ(tagged->text(), "y");
  AviInfoData changed = *tagged->record();
  changed.Quality = "DVD Rip";
  catalog.tree().setRecord(tagged, changed);
  tSortTree(catalog.tree());
  store.SaveData(dir.path("films.ini"), catalog, options);
  const std::string text = readFile(dir.path("films.ini"));
  // A/x, A/y, B/z: the tagged film is now the second, its key still after its own keys.
  const auto second = text.find("[2]");
  const std::string section = text.substr(second, text.find("[3]") - second);
  EXPECT_NE(section.find(w("Название=y\r\nКачество=DVD Rip\r\n")), std::string::npos) << text;
  EXPECT_TRUE(section.ends_with(w("Бит/пикcель=\r\n") + shelf)) << text;
  EXPECT_EQ(text.find(shelf), text.rfind(shelf));
}

// Lines the reader does not know are held to the longest text a film keeps, as film texts
// are: a longer one is cut and the load says so.
TEST_F(KeptText, AnUnknownLineBeyondTheLimitIsCutAndTheLoadIsPartial) {
  const std::string longLine = "x=" + std::string(kLongestFilmText, 'y');
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"in a film", settings() + film(1, "A", "a", longLine + "\r\n")},
      {"in another section", settings() + film(1, "A", "a") + "[x]\r\n" + longLine + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir.path("films.ini"), c.text);
    const LoadResult r = store.LoadData(dir.path("films.ini"), catalog, options);
    EXPECT_TRUE(r.partial);
    EXPECT_EQ(catalog.tree().count(), 2u);
    EXPECT_NE(r.problem.find("1 МиБ"), std::string::npos) << r.problem;
  }
}

// Whether the file still holds the version a load read: a stat when nothing moved, the bytes
// when identity or time moved but the size did not.
TEST_F(KeptText, AVersionIsTheFilesBytesNotItsTimes) {
  const std::string path = dir.path("films.ini");
  const std::string text = settings() + film(1, "A", "a");
  writeFile(path, text);
  const CatalogVersion read = store.LoadData(path, catalog, options).version;
  ASSERT_TRUE(read.exists);
  EXPECT_TRUE(unchangedSince(path, read));

  struct Case {
    const char* what;
    std::string bytes;  // written anew under the same name (a new file, a new time)
    bool unchanged;
  };
  std::string sameSize = text;
  sameSize[sameSize.size() - 3] = 'b';
  const Case cases[] = {
      {"the same bytes written again", text, true},
      {"one byte changed, the size kept", sameSize, false},
      {"a byte more", text + " ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path + ".new", c.bytes);
    std::filesystem::rename(path + ".new", path);
    EXPECT_EQ(unchangedSince(path, read), c.unchanged);
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(unchangedSince(path, read));
  EXPECT_TRUE(unchangedSince(path, CatalogVersion{}));
}

// A save over the file a load read does not judge it again, but a file put in its place
// since (a film, by another program) is still never saved over.
TEST_F(KeptText, ASaveStillRefusesAFileThatReplacedTheCatalog) {
  const std::string path = dir.path("films.pkb");
  writeFile(path, PackText(settings() + film(1, "A", "a")));
  ASSERT_TRUE(store.LoadData(path, catalog, options).found);
  writeFile(path + ".new", std::string(4096, 'v'));
  std::filesystem::rename(path + ".new", path);
  EXPECT_THROW(store.SaveData(path, catalog, options), NotCatalogError);
  EXPECT_EQ(readFile(path), std::string(4096, 'v'));
}

}  // namespace
}  // namespace kestrova

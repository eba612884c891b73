// The window's side of a catalog that other programs save too: what counts as an unsaved
// change, the question before a save over another program's save, and what each answer
// leaves in the file.
#include <filesystem>
#include <functional>

#include "catalog/ordering.h"
#include "commands_fixture.h"
#include "store/catalog_store.h"

namespace kestrova::test {
namespace {

class SharedCatalogTest : public CommandsTest {
 protected:
  std::string path() { return dir.path("films.pkb"); }

  // Another program files films into the catalog file and saves it.
  void saveElsewhere(std::initializer_list<std::pair<const char*, const char*>> films) {
    ScriptedUi otherUi;
    MainCommands other(otherUi);
    other.IntInit(path());
    for (const auto& [disc, title] : films) {
      AviInfoData& f = other.catalog().CurrentData;
      f = AviInfoData{};
      f.DiscName = w(disc);
      f.Title = w(title);
      f.DiscType = "CD";
      f.Quality = "DVD Rip";
      f.FileSize = "700";
      other.catalog().AddToData(f);
    }
    ASSERT_TRUE(other.FileSaveBtnClick());
  }

  // Another program opens the catalog file, changes it and saves it.
  void changeElsewhere(const std::function<void(MainCommands&)>& change) {
    ScriptedUi otherUi;
    otherUi.answers = {true, true, true};
    MainCommands other(otherUi);
    other.IntInit(path());
    change(other);
    ASSERT_TRUE(other.FileSaveBtnClick());
  }

  std::string fileShape(const std::string& file) {
    ScriptedUi otherUi;
    MainCommands other(otherUi);
    other.IntInit(file);
    std::string s;
    for (int i = 0; i < other.tree().topLevelCount(); ++i) {
      const Node* disc = other.tree().topLevel(i);
      s += (s.empty() ? "" : " ") + cp1251ToUtf8(disc->text()) + "[";
      for (int j = 0; j < disc->childCount(); ++j)
        s += (j ? "," : "") + cp1251ToUtf8(disc->child(j)->text());
      s += "]";
    }
    return s;
  }
};

TEST_F(SharedCatalogTest, EveryChangeASaveWouldWriteMarksTheCatalogUnsaved) {
  saveElsewhere({{"Диск", "Первый"}, {"Диск", "Второй"}});
  struct Case {
    const char* what;
    std::function<void(MainCommands&)> change;
  };
  const Case cases[] = {
      {"add",
       [](MainCommands& c) {
         c.form().cdName = "D";
         c.form().type = "CD";
         c.form().quality = "TS";
         c.form().file.Title = "T";
         c.SD();
       }},
      {"delete",
       [](MainCommands& c) {
         c.tree().select(c.tree().first()->firstChild());
         c.DelBtnClick();
       }},
      {"apply",
       [](MainCommands& c) {
         c.tree().select(c.tree().first()->firstChild());
         c.form().file.Title = "renamed";
         c.ApplyBtnLblClick();
       }},
      {"sort", [](MainCommands& c) { tSortTree(c.tree()); }},
      {"option", [](MainCommands& c) { c.options().EasyGenCB = true; }},
  };
  for (const Case& c : cases) {
    ScriptedUi quiet;
    quiet.answers = {true, true, true};
    MainCommands window(quiet);
    window.IntInit(path());
    EXPECT_FALSE(window.hasUnsavedChanges()) << c.what;
    window.tree().select(window.tree().first());  // a selection is no change
    EXPECT_FALSE(window.hasUnsavedChanges()) << c.what;
    c.change(window);
    EXPECT_TRUE(window.hasUnsavedChanges()) << c.what;
    quiet.answers.clear();
    ASSERT_TRUE(window.FileSaveBtnClick()) << c.what;
    EXPECT_FALSE(window.hasUnsavedChanges()) << c.what;
  }
}

TEST_F(SharedCatalogTest, MergeFilesTheOtherSidesFilmsByTheAddRules) {
  saveElsewhere({{"Диск", "Первый"}});
  cmds.IntInit(path());
  cmds.options().SortCB = true;
  file("Диск", "Второй");
  // Meanwhile another program filed the same film "Первый" again (a duplicate is not filed
  // twice), one of the same title but another size, and a film on a new disc.
  saveElsewhere({{"Диск", "Первый"}, {"Альбом", "Ж"}, {"Диск", "Второй"}});
  std::filesystem::remove(path() + ".bak");

  ui.changedFileAnswers = {UserInterface::ChangedFileAnswer::Merge};
  ASSERT_TRUE(cmds.FileSaveBtnClick());
  EXPECT_EQ(ui.changedFileQuestions,
            std::vector<std::string>{"Файл каталога изменён другой программой"});
  // "Второй" of the window and of the file are the same film: filed once.
  EXPECT_EQ(shape(), "Альбом[Ж] Диск[Второй,Первый]");
  EXPECT_EQ(fileShape(path()), shape());
  EXPECT_FALSE(std::filesystem::exists(path() + ".bak"));
  EXPECT_FALSE(cmds.hasUnsavedChanges());
  // The file is ours now: the next save asks nothing.
  file("Диск", "Третий");
  EXPECT_TRUE(cmds.FileSaveBtnClick());
  EXPECT_TRUE(ui.scriptUsed());
}

Node* titled(MainCommands& c, const char* title) {
  for (Node* n = c.tree().first(); n; n = n->next()) {
    if (n->record() && n->text() == w(title))
      return n;
  }
  return nullptr;
}

void apply(MainCommands& c, const char* title, const char* newTitle, const char* quality) {
  c.tree().select(titled(c, title));
  c.form().file.Title = w(newTitle);
  c.form().quality = quality;
  c.ApplyBtnLblClick();
}

// The window deletes, renames and edits; the other program adds, edits, deletes and turns
// an option on: "Объединить" keeps both, and where both changed one film the window's
// version is saved and the other one stays in the backup.
TEST_F(SharedCatalogTest, MergeKeepsWhatEachSideDidAndTheOtherVersionOfAConflictInTheBackup) {
  saveElsewhere({{"Диск", "Удалить"}, {"Диск", "Старое"}, {"Диск", "Спор"}, {"Диск", "Чужое"}});
  cmds.IntInit(path());
  for (const char* title : {"Удалить", "Старое", "Спор", "Чужое"})
    ASSERT_NE(titled(cmds, title), nullptr) << title;
  cmds.tree().select(titled(cmds, "Удалить"));
  cmds.DelBtnClick();
  apply(cmds, "Старое", "Новое", "DVD Rip");
  apply(cmds, "Спор", "Спор", "TS");
  cmds.tree().select(nullptr);

  changeElsewhere([](MainCommands& other) {
    other.options().EasyGenCB = true;
    apply(other, "Спор", "Спор", "HDTV Rip");
    other.tree().select(titled(other, "Чужое"));
    other.DelBtnClick();
    AviInfoData& f = other.catalog().CurrentData;
    f = AviInfoData{};
    f.DiscName = w("Диск");
    f.Title = w("Добавленное");
    f.DiscType = "CD";
    f.Quality = "DVD Rip";
    f.FileSize = "900";
    other.catalog().AddToData(f);
  });
  const std::string theirs = readFile(path());

  ui.changedFileAnswers = {UserInterface::ChangedFileAnswer::Merge};
  ASSERT_TRUE(cmds.FileSaveBtnClick());
  EXPECT_EQ(fileShape(path()), "Диск[Новое,Спор,Добавленное]");
  EXPECT_EQ(titled(cmds, "Спор")->record()->Quality, "TS");
  EXPECT_TRUE(cmds.options().EasyGenCB);
  EXPECT_EQ(readFile(path() + ".bak"), theirs);
  ASSERT_EQ(ui.infos.size(), 1u);
  EXPECT_NE(ui.infos[0].find(path() + ".bak"), std::string::npos);
  EXPECT_EQ(cmds.status(), "Файл ( " + path() +
                               " ) - сохранен; объединено с изменениями другой программы: "
                               "принято фильмов — 1, удалено — 1, в конфликте — 1");
  EXPECT_FALSE(cmds.hasUnsavedChanges());

  // The saved catalog is the new base: the next change elsewhere merges against it.
  changeElsewhere([](MainCommands& other) { apply(other, "Новое", "Новое", "TS"); });
  apply(cmds, "Добавленное", "Добавленное", "HDTV Rip");
  ui.changedFileAnswers = {UserInterface::ChangedFileAnswer::Merge};
  ASSERT_TRUE(cmds.FileSaveBtnClick());
  EXPECT_EQ(titled(cmds, "Новое")->record()->Quality, "TS");
  EXPECT_EQ(titled(cmds, "Добавленное")->record()->Quality, "HDTV Rip");
  EXPECT_NE(cmds.status().find("принято фильмов — 1, удалено — 0, в конфликте — 0"),
            std::string::npos);
  EXPECT_TRUE(ui.scriptUsed());
}

TEST_F(SharedCatalogTest, ReplaceKeepsTheOtherVersionAndCancelWritesNothing) {
  saveElsewhere({{"Диск", "Первый"}});
  cmds.IntInit(path());
  file("Диск", "Свой");
  saveElsewhere({{"Диск", "Чужой"}});
  const std::string theirs = readFile(path());

  ui.changedFileAnswers = {UserInterface::ChangedFileAnswer::Cancel};
  EXPECT_FALSE(cmds.FileSaveBtnClick());
  EXPECT_EQ(readFile(path()), theirs);
  EXPECT_TRUE(cmds.hasUnsavedChanges());
  // The exit save asks the same, also with the exit question off.
  cmds.options().AutoSaveCB = false;
  ui.changedFileAnswers = {UserInterface::ChangedFileAnswer::Cancel};
  EXPECT_FALSE(cmds.FormClose());
  EXPECT_EQ(readFile(path()), theirs);

  ui.changedFileAnswers = {UserInterface::ChangedFileAnswer::Replace};
  EXPECT_TRUE(cmds.FormClose());
  EXPECT_EQ(readFile(path() + ".bak"), theirs);
  EXPECT_EQ(fileShape(path()), "Диск[Первый,Свой]");
  ASSERT_EQ(ui.infos.size(), 1u);
  EXPECT_NE(ui.infos[0].find(path() + ".bak"), std::string::npos);
}

TEST_F(SharedCatalogTest, ACatalogSavedElsewhereIsReadAgainOnlyWhenNothingIsUnsaved) {
  saveElsewhere({{"Диск", "Первый"}, {"Диск", "Второй"}});
  cmds.IntInit(path());
  EXPECT_FALSE(cmds.reloadIfChangedOnDisk());  // nothing changed
  cmds.tree().select(cmds.tree().first()->child(1));

  saveElsewhere({{"Новый", "Третий"}});
  EXPECT_TRUE(cmds.reloadIfChangedOnDisk());
  EXPECT_EQ(shape(), "Диск[Первый,Второй] Новый[Третий]");
  EXPECT_EQ(selectedText(), "Второй");
  EXPECT_EQ(cmds.status(), "Файл ( " + path() + " ) изменён другой программой и загружен заново");

  file("Диск", "Свой");
  saveElsewhere({{"Ещё", "Четвёртый"}});
  EXPECT_FALSE(cmds.reloadIfChangedOnDisk());  // the user's film is not dropped
  EXPECT_EQ(shape(), "Диск[Первый,Второй,Свой] Новый[Третий]");
}

}  // namespace
}  // namespace kestrova::test

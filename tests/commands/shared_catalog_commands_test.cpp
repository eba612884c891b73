// The window's side of a catalog that other programs save too: what counts as an unsaved
// change, the question before a save over another program's save, and what each answer
// leaves in the file.
#include <filesystem>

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

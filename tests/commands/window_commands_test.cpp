/*
 * Drives the main window's commands against real files in a temporary folder and a scripted user,
 * then checks the tree, the form, the status line and the files on disk. Typically a test calls
 * IntInit to set the catalog path that later saves write to, files a film to create unsaved
 * changes, and puts the user's answers into ui before the command that asks for them. Errors and
 * questions pile up in ui from one command to the next, so an expected count is the total so far
 * unless the test clears the list.
 */
#include <sys/stat.h>

#include <filesystem>

#include "commands/messages.h"
#include "commands_fixture.h"

namespace kestrova::test {
namespace {

class WindowTest : public CommandsTest {
 protected:
  // A catalog file with two films, written through a second window.
  std::string savedCatalog(const std::string& name, Options options = {}) {
    // A user interface of its own keeps the preparation out of ui, whose errors and questions the
    // tests count.
    ScriptedUi otherUi;
    MainCommands other(otherUi);
    other.IntInit(dir.path(name));
    other.options() = options;
    // f refers to the catalog's own CurrentData, so the disc name set once serves both films and
    // the loop changes only the title: the result is Диск[Первый,Второй].
    AviInfoData& f = other.catalog().CurrentData;
    f.DiscName = w("Диск");
    for (const char* title : {"Первый", "Второй"}) {
      f.Title = w(title);
      other.catalog().AddToData(f);
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_TRUE(other.FileSaveBtnClick());
    EXPECT_TRUE(otherUi.errors.empty());
    return dir.path(name);
  }
};

TEST_F(WindowTest, StartWithoutACatalogShowsAnEmptyWindowAndThePath) {
  // Filled beforehand, so that the empty name below proves that IntInit clears the form.
  cmds.form().cdName = "old";
  cmds.IntInit(dir.path("kestrova.pkb"));
  EXPECT_EQ(cmds.tree().count(), 0u);
  EXPECT_EQ(cmds.form().cdName, "");
  EXPECT_EQ(cmds.status(), dir.path("kestrova.pkb"));
  EXPECT_EQ(cmds.DataFileName(), dir.path("kestrova.pkb"));
  EXPECT_EQ(cmds.options(), Options{});
  EXPECT_TRUE(ui.errors.empty());
  // Starting on a path without a file is no error and creates nothing; the file appears with the
  // first save.
  EXPECT_FALSE(std::filesystem::exists(dir.path("kestrova.pkb")));
}

TEST_F(WindowTest, StartLoadsTheCatalogAndItsOptions) {
  Options stored;
  stored.EasyGenCB = true;
  stored.AutoSaveCB = false;
  const std::string path = savedCatalog("films.pkb", stored);
  cmds.IntInit(path);
  EXPECT_EQ(shape(), "Диск[Первый,Второй]");
  EXPECT_EQ(cmds.options(), stored);
  EXPECT_EQ(cmds.status(), path);
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(WindowTest, ACatalogThatCannotBeReadIsAnErrorBoxAndAnEmptyTree) {
  const std::string path = dir.path("folder.pkb");
  // A folder exists at the path but cannot be read as a catalog, unlike the missing file above,
  // which counts as a new catalog.
  std::filesystem::create_directory(path);
  // Without a film already in the tree, the count of 0 below would not show that the failed load
  // emptied it.
  file("Диск", "Фильм");
  cmds.IntInit(path);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_NE(ui.errors[0].find("folder.pkb"), std::string::npos) << ui.errors[0];
  EXPECT_EQ(cmds.tree().count(), 0u);
  EXPECT_TRUE(cmds.catalogUnread());
  EXPECT_EQ(cmds.status(), path);
}

TEST_F(WindowTest, ACatalogReadInPartIsShownAfterTheLoad) {
  const std::string path = savedCatalog("films.pkb");
  const std::string bytes = readFile(path);
  // The temporary stream is closed at the end of this statement, so the shortened file is on disk
  // before IntInit reads it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  cmds.IntInit(path);
  EXPECT_TRUE(cmds.lastLoad().partial);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_FALSE(ui.errors[0].empty());
  EXPECT_EQ(cmds.status(), path);
}

TEST_F(WindowTest, ExitAsksWithTheFileNameOnlyAndSavesOnYes) {
  struct Case {
    bool askOption;
    std::deque<bool> answers;
    bool written;
  };
  const Case cases[] = {
      {true, {true}, true},
      {true, {false}, false},
      {false, {}, true},
  };
  // The number of answers is also the number of questions expected: the last case has none and
  // must still write the file.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.askOption << " " << c.answers.size());
    const std::string path = dir.path("films.pkb");
    // The first case leaves a file behind. Kept, it would make the second case look as if it had
    // saved after No, and its film would be loaded into the next catalog.
    std::filesystem::remove(path);
    ui.questions.clear();
    cmds.IntInit(path);
    file("Диск", "Фильм");
    // True makes the exit ask first; false makes it save without a question.
    cmds.options().AutoSaveCB = c.askOption;
    ui.answers = c.answers;

    EXPECT_TRUE(cmds.FormClose());

    EXPECT_EQ(std::filesystem::exists(path), c.written);
    ASSERT_EQ(ui.questions.size(), c.answers.size());
    if (!ui.questions.empty()) {
      EXPECT_EQ(ui.questions[0].text, "Сохранить изменения в файле films.pkb?");
      EXPECT_EQ(ui.questions[0].caption, "Сообщение");
    }
  }
  // The last case wrote without asking; reading the file back shows that the film went into it.
  cmds.IntInit(dir.path("films.pkb"));
  EXPECT_EQ(shape(), "Диск[Фильм]");
}

TEST_F(WindowTest, AFailedSaveOnExitKeepsTheWindowOpen) {
  cmds.IntInit(dir.path("no-such-folder/films.pkb"));
  file("Диск", "Фильм");
  // The exit saves without asking here, so the two answers below go to the offers to save
  // elsewhere, one for each FormClose.
  cmds.options().AutoSaveCB = false;
  // Each failure offers to save elsewhere; declined, the window stays open.
  ui.answers = {false, false};
  EXPECT_FALSE(cmds.FormClose());
  EXPECT_FALSE(cmds.FormClose());
  EXPECT_EQ(ui.errors.size(), 2u);
  EXPECT_EQ(shape(), "Диск[Фильм]");
  // Asked and answered No, it closes without writing.
  cmds.options().AutoSaveCB = true;
  ui.answers = {false};
  EXPECT_TRUE(cmds.FormClose());
  // Отмена keeps it open.
  ui.threeWayAnswers = {UserInterface::Answer::Cancel};
  EXPECT_FALSE(cmds.FormClose());
  EXPECT_TRUE(ui.scriptUsed());
}

TEST_F(WindowTest, AFailedSaveOffersAnotherFileAndSavesThere) {
  cmds.IntInit(dir.path("no-such-folder/films.pkb"));
  file("Диск", "Фильм");
  cmds.options().AutoSaveCB = false;
  const std::string elsewhere = dir.path("elsewhere.pkb");
  ui.answers = {true};
  ui.catalogSaveFiles = {elsewhere};
  // The first save fails with one error, the accepted offer supplies the second path, and the exit
  // succeeds because that save does.
  EXPECT_TRUE(cmds.FormClose());
  EXPECT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.questions.at(0).text, "Каталог нельзя сохранить в папку «" +
                                         dir.path("no-such-folder") +
                                         "». Сохранить его в другой файл?");
  // The window moves to the new file, so later saves go there and not to the missing folder.
  EXPECT_EQ(cmds.DataFileName(), elsewhere);
  EXPECT_FALSE(cmds.hasUnsavedChanges());
  Catalog reread;
  Options options;
  CatalogStore().LoadData(elsewhere, reread, options);
  // One film makes two tree entries, the disc and the film below it.
  EXPECT_EQ(reread.tree().count(), 2u);
}

TEST_F(WindowTest, SaveWritesToTheCatalogPathAndSaysSo) {
  const std::string path = dir.path("films.pkb");
  cmds.IntInit(path);
  file("Диск", "Фильм");
  EXPECT_TRUE(cmds.FileSaveBtnClick());
  EXPECT_EQ(cmds.status(), "Файл ( " + path + " ) - сохранен");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(ui.questions.empty());
}

TEST_F(WindowTest, AFailedSaveShowsTheErrorAndLeavesTheStatus) {
  cmds.IntInit(dir.path("no-such-folder/films.pkb"));
  const std::string status = cmds.status();
  ui.answers = {false};  // not elsewhere either
  EXPECT_FALSE(cmds.FileSaveBtnClick());
  EXPECT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(cmds.status(), status);
}

// "Открыть файл данных" takes a backup or a catalog of any name for what its content is,
// and a save keeps a compressed one compressed in its own file.
TEST_F(WindowTest, OpenTakesABackupOrACatalogOfAnyName) {
  const std::string packed = readFile(savedCatalog("films.pkb"));
  for (const char* name : {"films.pkb.bak", "films.pkb.bak.1", "other.dat", "noextension"}) {
    writeFile(dir.path(name), packed);
    // Going back to films.pkb each time gives the next file a window without unsaved changes and a
    // different DataFileName, so the check below can only pass through the open.
    cmds.IntInit(dir.path("films.pkb"));
    ui.catalogFiles = {dir.path(name)};
    cmds.FileOpenBtnClick();
    EXPECT_EQ(cmds.DataFileName(), dir.path(name));
    EXPECT_EQ(shape(), "Диск[Первый,Второй]") << name;
    EXPECT_TRUE(ui.errors.empty()) << name;
    file("Диск", "Третий");
    EXPECT_TRUE(cmds.FileSaveBtnClick()) << name;
    // These two bytes begin a zlib stream: the save compresses whatever the extension says.
    EXPECT_EQ(readFile(dir.path(name)).substr(0, 2), "\x78\xDA") << name;
  }
  // The exact list shows that saving over a catalog that was read whole leaves no extra backup
  // beside it.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"films.pkb", "films.pkb.bak", "films.pkb.bak.1",
                                                "other.dat", "noextension"}));
}

TEST_F(WindowTest, OpenAsksAboutUnsavedChangesAndEmptiesTheForm) {
  const std::string other = savedCatalog("other.pkb");
  cmds.IntInit(dir.path("films.pkb"));
  file("Несохранённый", "Фильм");
  cmds.form().cdName = "typed";
  cmds.form().file.Title = "typed";

  // The user closes the file dialog without a choice: the catalog and the typed form stay.
  ui.catalogFiles = {std::nullopt};
  cmds.FileOpenBtnClick();
  EXPECT_EQ(cmds.status(), dir.path("films.pkb"));
  EXPECT_EQ(cmds.form().cdName, "typed");

  // Отмена: the unsaved catalog stays, with its file name.
  ui.catalogFiles = {other};
  ui.threeWayAnswers = {UserInterface::Answer::Cancel};
  cmds.FileOpenBtnClick();
  EXPECT_EQ(shape(), "Несохранённый[Фильм]");
  EXPECT_EQ(cmds.DataFileName(), dir.path("films.pkb"));
  EXPECT_TRUE(cmds.hasUnsavedChanges());

  // Нет: the unsaved films are dropped, as the user chose.
  ui.catalogFiles = {other};
  ui.threeWayAnswers = {UserInterface::Answer::No};
  cmds.FileOpenBtnClick();
  EXPECT_EQ(shape(), "Диск[Первый,Второй]");
  EXPECT_EQ(cmds.form().cdName, "");
  EXPECT_EQ(cmds.form().file.Title, "");
  EXPECT_EQ(cmds.DataFileName(), other);
  EXPECT_EQ(cmds.status(), "Файл ( " + other + " ) - открыт");
  // Cancel and No account for both questions. The dismissed dialog added none, so the file is
  // chosen before the question is asked.
  ASSERT_EQ(ui.questions.size(), 2u);
  EXPECT_EQ(ui.questions[1].text, "Сохранить изменения в файле films.pkb?");
  EXPECT_FALSE(std::filesystem::exists(dir.path("films.pkb")));
  EXPECT_FALSE(cmds.hasUnsavedChanges());

  // Nothing unsaved: no question.
  ui.catalogFiles = {dir.path("films.pkb")};
  cmds.FileOpenBtnClick();
  EXPECT_EQ(ui.questions.size(), 2u);
  EXPECT_TRUE(ui.scriptUsed());
}

TEST_F(WindowTest, SavingOverADamagedCatalogKeepsItAndSaysWhere) {
  const std::string path = savedCatalog("films.pkb");
  const std::string bytes = readFile(path);
  const std::string damaged = bytes.substr(0, bytes.size() / 2);
  writeFile(path, damaged);
  cmds.IntInit(path);
  ASSERT_EQ(ui.errors.size(), 1u);

  // Only half of the old file could be read, so writing over it would lose the rest; it is kept
  // under the .bak name, byte for byte.
  EXPECT_TRUE(cmds.FileSaveBtnClick());

  ASSERT_EQ(ui.infos.size(), 1u);
  EXPECT_EQ(ui.infos[0], "Прежний файл каталога сохранён как «" + path + ".bak»");
  EXPECT_EQ(readFile(path + ".bak"), damaged);
  EXPECT_TRUE(ui.questions.empty());
}

// A FIFO (or a device) at the catalog path is neither read nor replaced by a plain file,
// which would take it from whatever program uses it.
TEST_F(WindowTest, ACatalogPathThatIsNoFileIsNeitherReadNorSavedOver) {
  const std::string path = dir.path("fifo.pkb");
  // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  ui.catalogFiles = {path};
  cmds.FileOpenBtnClick();
  EXPECT_TRUE(cmds.catalogUnread());
  EXPECT_EQ(ui.errors.size(), 1u);
  // The path is taken over even though nothing was read from it, which is why the save below aims
  // at the FIFO and has to refuse.
  EXPECT_EQ(cmds.status(), "Файл ( " + path + " ) - открыт");
  file("Диск", "Фильм");
  EXPECT_FALSE(cmds.FileSaveBtnClick());
  EXPECT_EQ(ui.errors.size(), 2u);
  EXPECT_EQ(std::filesystem::status(path).type(), std::filesystem::file_type::fifo);
}

TEST_F(WindowTest, ClosingTheOptionsSortsOnlyWhenSortingIsOn) {
  // Discs and films are both filed in reverse order, so the second check shows sorting on both
  // levels and the first shows the order of filing.
  file("B", "b2");
  file("B", "b1");
  file("A", "a");
  cmds.OptionsFormClose();
  EXPECT_EQ(shape(), "B[b2,b1] A[a]");
  cmds.options().SortCB = true;
  cmds.OptionsFormClose();
  EXPECT_EQ(shape(), "A[a] B[b1,b2]");
}

// Kestrova has no site on the web: both buttons open the shipped manual, by its bare name
// until the front end points them at the installed file.
TEST_F(WindowTest, WebButtonsOpenTheManual) {
  cmds.WebBtnClick();
  cmds.AboutBtnClick();
  WebSettings::setHomePageAddress("file:///usr/share/doc/kestrova/manual.html");
  WebSettings::setHelpForumAddress("file:///usr/share/doc/kestrova/manual.html");
  cmds.WebBtnClick();
  cmds.AboutBtnClick();
  EXPECT_EQ(ui.urls, (std::vector<std::string>{"manual.html", "manual.html",
                                               "file:///usr/share/doc/kestrova/manual.html",
                                               "file:///usr/share/doc/kestrova/manual.html"}));
  // The addresses are set on the class and outlive the test, so the bare names are put back for
  // tests that run later in the same process.
  WebSettings::setHomePageAddress("manual.html");
  WebSettings::setHelpForumAddress("manual.html");
}

}  // namespace
}  // namespace kestrova::test

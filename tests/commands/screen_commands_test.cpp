#include <filesystem>
#include <functional>

#include "commands/messages.h"
#include "commands_fixture.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"

namespace kestrova::test {
namespace {

std::string fixture(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/frames/" + name;
}

class ScreenCommandsTest : public CommandsTest {
 protected:
  void SetUp() override { cmds.IntInit(dir.path("films.pkb")); }

  void open(const std::string& path) {
    ui.aviFiles.push_back(path);
    cmds.Button5Click();
  }
};

TEST_F(ScreenCommandsTest, WithoutAnOpenedFileItSaysSo) {
  cmds.ScreenBtnClick();
  ASSERT_EQ(ui.infos.size(), 1u);
  EXPECT_EQ(ui.infos[0], messages::kNoFilmForFrames);
  EXPECT_FALSE(std::filesystem::exists(dir.path("films.frames")));
}

TEST_F(ScreenCommandsTest, TakesTheOpenedFilmsFramesForTheFilmTheFormShows) {
  open(fixture("h264_aac.mkv"));
  ASSERT_TRUE(ui.errors.empty());
  EXPECT_TRUE(cmds.formFilmFrames().empty());
  // The title typed anew before "Добавить": the frames follow the film as it is filed.
  cmds.form().file.Title = w("Настройка");
  const int changes = ui.formChanges;
  cmds.ScreenBtnClick();
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_GT(ui.formChanges, changes);
  EXPECT_EQ(cmds.formFilmFrames().size(), 6u);
  EXPECT_EQ(cmds.status(), std::string(messages::kFramesTakenPrefix) + dir.path("films.frames") +
                               std::string(messages::kFramesTakenSuffix));
  // Filed and selected again, the film shows its frames.
  cmds.form().cdName = w("Диск 1");
  cmds.form().quality = "DVDRip";
  cmds.form().type = "CD";
  ASSERT_EQ(cmds.SD().outcome, AddResult::Outcome::Added);
  cmds.SetVariables();
  EXPECT_TRUE(cmds.formFilmFrames().empty());
  cmds.tree().select(cmds.catalog().SearchNodeItem(w("Настройка"), NodeKind::Film));
  EXPECT_EQ(cmds.formFilmFrames().size(), 6u);
}

// "Добавить" keeps the picture beside the opened film as its poster; one that is no
// picture is named, and the film is filed all the same.
TEST_F(ScreenCommandsTest, AddingTheOpenedFilmKeepsThePictureBesideIt) {
  namespace fs = std::filesystem;
  const std::string posters = std::string(KESTROVA_TEST_DATA) + "/posters/";
  struct Case {
    const char* film;
    const char* picture;
    bool kept;
  };
  for (const Case& c : {Case{"h264_aac.mkv", "tall.jpg", true},
                        Case{"anamorphic.mkv", "not_a_picture.jpg", false}}) {
    SCOPED_TRACE(c.picture);
    const std::string folder = dir.path(c.picture) + ".d";
    fs::create_directory(folder);
    fs::copy_file(fixture(c.film), folder + "/" + c.film);
    fs::copy_file(posters + c.picture, folder + "/poster.jpg");
    ui.errors.clear();
    open(folder + "/" + c.film);
    ASSERT_TRUE(ui.errors.empty());
    cmds.form().cdName = c.picture;  // a disc of its own: no question
    cmds.form().quality = "DVDRip";
    cmds.form().type = "CD";
    ASSERT_EQ(cmds.SD().outcome, AddResult::Outcome::Added);
    EXPECT_EQ(!cmds.formFilmPoster().empty(), c.kept);
    if (c.kept) {
      EXPECT_TRUE(ui.errors.empty());
    } else {
      ASSERT_EQ(ui.errors.size(), 1u);
      EXPECT_TRUE(ui.errors[0].starts_with(std::string(messages::kPosterNotKeptPrefix) + folder +
                                           "/poster.jpg: "))
          << ui.errors[0];
    }
  }
}

// A film renamed in the window keeps its frames, whether they were taken under the key of
// its file or, by an earlier version, under one that held its title too; and after a save
// the clean-up leaves them.
TEST_F(ScreenCommandsTest, ARenamedFilmKeepsItsFrames) {
  for (const bool earlierKey : {false, true}) {
    SCOPED_TRACE(earlierKey ? "frames under the earlier key" : "frames under the file's key");
    cmds.IntInit(dir.path(earlierKey ? "earlier.pkb" : "films.pkb"));
    open(fixture("h264_aac.mkv"));
    cmds.form().file.Title = w("Настройка");
    cmds.form().cdName = w("Диск 1");
    cmds.form().quality = "DVDRip";
    cmds.form().type = "CD";
    ASSERT_EQ(cmds.SD().outcome, AddResult::Outcome::Added);
    ASSERT_TRUE(cmds.FileSaveBtnClick());
    cmds.ScreenBtnClick();
    ASSERT_TRUE(ui.errors.empty()) << ui.errors[0];
    cmds.tree().select(cmds.catalog().SearchNodeItem(w("Настройка"), NodeKind::Film));
    const std::vector<std::string> taken = cmds.formFilmFrames();
    ASSERT_EQ(taken.size(), 6u);
    std::vector<std::string> bytes;
    for (const std::string& path : taken)
      bytes.push_back(readFile(path));
    if (earlierKey) {
      const std::string folder = framesFolderOf(cmds.DataFileName());
      const std::string oldKey = earlierFramesKey(cmds.form().file);
      for (int n = 1; n <= 6; ++n) {
        std::filesystem::rename(taken[n - 1], folder + "/" + frameFileName(oldKey, n));
      }
      ASSERT_EQ(cmds.formFilmFrames().size(), 6u) << "found under the earlier key";
    }

    cmds.form().file.Title = w("Настройка (новая)");
    cmds.ApplyBtnLblClick();
    EXPECT_TRUE(ui.errors.empty());
    std::vector<std::string> shown;
    for (const std::string& path : cmds.formFilmFrames())
      shown.push_back(readFile(path));
    EXPECT_EQ(shown, bytes) << "the strip after the rename";

    ASSERT_TRUE(cmds.FileSaveBtnClick());
    Catalog saved;
    Options options;
    CatalogStore().LoadData(cmds.DataFileName(), saved, options);
    pruneFrames(cmds.DataFileName(), saved.tree(), false);
    cmds.IntInit(cmds.DataFileName());
    cmds.tree().select(cmds.catalog().SearchNodeItem(w("Настройка (новая)"), NodeKind::Film));
    EXPECT_EQ(cmds.formFilmFrames().size(), 6u) << "after a save, a clean-up and a reload";
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(framesFolderOf(cmds.DataFileName())),
                      std::filesystem::directory_iterator()),
        6)
        << "the old frames went with the clean-up";
  }
}

TEST_F(ScreenCommandsTest, AnUndecodableFileGivesTheReasonAndNoFrames) {
  open(fixture("undecodable.avi"));
  if (!ui.errors.empty())
    GTEST_SKIP() << "the probe refused the file already";
  cmds.ScreenBtnClick();
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_TRUE(ui.errors[0].starts_with(std::string(messages::kFramesFailedPrefix)));
  EXPECT_TRUE(cmds.formFilmFrames().empty());
}

// The clean-up of the frames folder. The window's catalog holds "Saved" (in its file too)
// and "Unsaved" (not yet); another program has since filed "Elsewhere" in the file. Frames
// of all three stay; those of "Gone" are orphans.
class PruneFramesTest : public CommandsTest {
 protected:
  void SetUp() override {
    cmds.IntInit(catalog);
    file("Disc", "Saved", texts("Saved").FileSize);
    ASSERT_TRUE(cmds.FileSaveBtnClick());
    file("Disc", "Unsaved", texts("Unsaved").FileSize);
    fileElsewhere("Elsewhere");
    for (const char* title : {"Saved", "Unsaved", "Elsewhere", "Gone"})
      saveFilmFrames(catalog, texts(title), std::vector<std::string>(6, "jpeg"));
    test::writeFile(folder + "/notes.txt", "mine");
  }

  // Each film its own file: frames are told apart by the file's texts, not by the title.
  static FileTexts texts(const std::string& title) {
    FileTexts t;
    t.Title = w(title);
    t.FileSize = std::to_string(700 + title.size());
    return t;
  }
  // What another program does: the catalog file gets one more film.
  void fileElsewhere(const std::string& title) {
    Catalog other;
    Options options;
    CatalogStore().LoadData(catalog, other, options);
    other.FillAviData(w("Disc"), texts(title), "CD", "DVD Rip");
    other.AddToData(other.CurrentData);
    CatalogStore().SaveData(catalog, other, options);
  }
  std::size_t framesOf(const std::string& title) {
    return filmFramePaths(catalog, texts(title)).size();
  }

  const std::string catalog = dir.path("films.pkb");
  const std::string folder = dir.path("films.frames");
};

TEST_F(PruneFramesTest, ListsTheOrphansAsksAndRemovesOnlyThem) {
  ui.answers = {false, true};
  cmds.PruneFramesClick();  // No: nothing goes
  EXPECT_EQ(framesOf("Gone"), 6u);
  cmds.PruneFramesClick();
  ASSERT_EQ(ui.questions.size(), 2u);
  const std::string& asked = ui.questions[1].text;
  EXPECT_EQ(ui.questions[1].caption, messages::kPruneFramesCaption);
  EXPECT_TRUE(asked.starts_with(std::string(messages::kPruneFramesPrefix) + folder +
                                std::string(messages::kPruneFramesMiddle) + "6\n"))
      << asked;
  const std::string gone = filmFramesKey(texts("Gone"));
  for (int n = 1; n <= 6; ++n)
    EXPECT_NE(asked.find(frameFileName(gone, n)), std::string::npos) << n;

  EXPECT_EQ(framesOf("Gone"), 0u);
  for (const char* kept : {"Saved", "Unsaved", "Elsewhere"})
    EXPECT_EQ(framesOf(kept), 6u) << kept;
  EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
  EXPECT_EQ(cmds.status(), std::string(messages::kFramesRemovedPrefix) + "6");
  EXPECT_TRUE(ui.errors.empty());

  // Nothing left to remove: it says so and asks nothing.
  cmds.PruneFramesClick();
  EXPECT_EQ(ui.questions.size(), 2u);
  ASSERT_EQ(ui.infos.size(), 1u);
  EXPECT_EQ(ui.infos[0], std::string(messages::kNoOrphanFramesPrefix) + folder +
                             std::string(messages::kNoOrphanFramesSuffix));
}

// While the question is open another program files "Gone": its frames are no orphans now.
TEST_F(PruneFramesTest, AFilmFiledWhileTheQuestionIsOpenKeepsItsFrames) {
  struct FilingWhileAsked : ScriptedUi {
    std::function<void()> meanwhile;
    bool askYesNo(const std::string&, const std::string&) override {
      meanwhile();
      return true;
    }
  } asking;
  asking.meanwhile = [this] { fileElsewhere("Gone"); };
  MainCommands window(asking);
  window.IntInit(catalog);
  window.PruneFramesClick();
  EXPECT_EQ(framesOf("Gone"), 6u);
  // This window read the file without "Unsaved", which no catalog holds: its frames go.
  EXPECT_EQ(framesOf("Unsaved"), 0u);
  EXPECT_EQ(window.status(), std::string(messages::kFramesRemovedPrefix) + "6");
}

TEST_F(PruneFramesTest, ACatalogFileThatDoesNotReadWholeRemovesNothing) {
  // Cut short: the films after the cut are unknown, and so are their frames' owners.
  const std::string bytes = test::readFile(catalog);
  test::writeFile(catalog, bytes.substr(0, bytes.size() / 2));
  cmds.PruneFramesClick();
  EXPECT_TRUE(ui.questions.empty());
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0], messages::kPruneFramesUnreadable);
  EXPECT_EQ(framesOf("Gone"), 6u);
}

}  // namespace
}  // namespace kestrova::test

#include <filesystem>

#include "commands/messages.h"
#include "commands_fixture.h"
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

TEST_F(ScreenCommandsTest, AnUndecodableFileGivesTheReasonAndNoFrames) {
  open(fixture("undecodable.avi"));
  if (!ui.errors.empty())
    GTEST_SKIP() << "the probe refused the file already";
  cmds.ScreenBtnClick();
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_TRUE(ui.errors[0].starts_with(std::string(messages::kFramesFailedPrefix)));
  EXPECT_TRUE(cmds.formFilmFrames().empty());
}

}  // namespace
}  // namespace kestrova::test

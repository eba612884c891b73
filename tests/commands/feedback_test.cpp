// What the window tells the user after each command: the status text is always about the
// last command, never a stale complaint, and the file fields' tooltips show the film that
// the fields show.
#include <functional>

#include "commands/messages.h"
#include "commands_fixture.h"

namespace kestrova::test {
namespace {

class FeedbackTest : public CommandsTest {};

TEST_F(FeedbackTest, EveryCommandLeavesItsOwnStatus) {
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string status;
  };
  const Case cases[] = {
      {"add into a new disc",
       [this] {
         fill("Новый", "DVD", "TS", "Фильм");
         cmds.SD();
       },
       "Фильм \"Фильм\" добавлен на диск \"Новый\""},
      {"add into an existing disc",
       [this] {
         cmds.options().AddToDiscCB = false;
         fill("диск а", "DVD", "TS", "Ещё");
         cmds.SD();
       },
       "Фильм \"Ещё\" добавлен на диск \"Диск А\""},
      {"delete a film",
       [this] {
         cmds.tree().select(cmds.tree().topLevel(0)->firstChild());
         cmds.DelBtnClick();
       },
       "Фильм \"Альфа\" удален"},
      {"delete a disc",
       [this] {
         cmds.options().RemDiscCB = false;
         cmds.tree().select(cmds.tree().topLevel(1));
         cmds.DelBtnClick();
       },
       "Диск \"Диск Б\" удален"},
      {"find", [this] { cmds.SearchButton1Click(w("бет")); }, "Поиск \"бет\": найдено \"Бета\""},
      {"find nothing", [this] { cmds.SearchButton1Click(w("гамма")); },
       "Поиск \"гамма\": не найдено"},
      {"find next",
       [this] {
         cmds.SearchButton1Click(w("диск"));
         cmds.SearchButton2Click(w("диск"));
       },
       "Поиск \"диск\": найдено \"Диск Б\""},
      {"find next, nothing more",
       [this] {
         // Only the first disc matches, and "Далее" never wraps back to it.
         cmds.SearchButton1Click(w("диск а"));
         cmds.SearchButton2Click(w("диск а"));
       },
       "Поиск \"диск а\": не найдено"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cmds.tree().clear();
    file("Диск А", "Альфа");
    file("Диск Б", "Бета");
    // A complaint from an earlier add must not outlive the next command.
    fill("", "", "", "");
    cmds.SD();
    ASSERT_EQ(cmds.status(), messages::kNoTitle);
    c.run();
    EXPECT_EQ(cmds.status(), c.status);
  }
}

TEST_F(FeedbackTest, CommandsThatDoNothingSayNothing) {
  file("Диск А", "Альфа");
  const std::string before = cmds.status();
  cmds.DelBtnClick();               // nothing selected
  cmds.SearchButton1Click("");      // no text
  cmds.SearchButton2Click(w("а"));  // no search yet
  EXPECT_EQ(cmds.status(), before);
}

TEST_F(FeedbackTest, TooltipsShowTheFilmTheFieldsShow) {
  Node* alpha = file("Диск", "Альфа", "700");
  Node* beta = file("Диск", "Бета", "1400");
  cmds.form().tooltips.FileSize = "a probed file";

  cmds.tree().select(beta);
  EXPECT_EQ(cmds.form().tooltips, fileTextsOf(*beta->record()));

  // Typing changes the field, not what the tooltip says the film holds.
  cmds.form().file.FileSize = "1 ГБ";
  EXPECT_EQ(cmds.form().tooltips.FileSize, "1400");

  // An apply makes the typed texts the film's.
  cmds.form().quality = "TS";
  cmds.ApplyBtnLblClick();
  EXPECT_EQ(cmds.form().tooltips.FileSize, "1 ГБ");

  // A disc: its file fields are empty, and so are their tooltips; the title keeps its text.
  cmds.tree().select(alpha->parent());
  EXPECT_EQ(cmds.form().tooltips.FileSize, "");
  EXPECT_EQ(cmds.form().tooltips.Title, cmds.form().file.Title);

  // A film added into a new disc: the form keeps what was typed, and so do the tooltips.
  fill("Новый", "CD", "TS", "Гамма", "350");
  cmds.SD();
  EXPECT_EQ(cmds.form().tooltips.FileSize, "350");

  // The field reset empties them with the fields.
  const int changes = ui.tooltipChanges;
  cmds.SetVariables();
  EXPECT_EQ(cmds.form().tooltips, FileTexts{});
  EXPECT_GT(ui.tooltipChanges, changes);
}

}  // namespace
}  // namespace kestrova::test

/*
 * Exercises the commands that work on one film: opening a file, showing the selected node,
 * deleting it and applying the form to it. Opening a file fills the form's file fields, the
 * tooltips and the catalog's CurrentData without touching the tree; selecting a film loads the
 * same places from its record; applying carries the form back into the selected film. Selecting
 * overwrites the form, so the tests select first and type afterwards. Commands that fail or are
 * refused are checked against copies of the form and record taken beforehand.
 */
#include "catalog/ordering.h"
#include "commands/messages.h"
#include "commands_fixture.h"
#include "probe/avi_probe.h"
#include "test_avi.h"

namespace kestrova::test {
namespace {

class FilmCommandsTest : public CommandsTest {};

// --- "Открыть AVI" ---------------------------------------------------------------------

TEST_F(FilmCommandsTest, ProbedFileFillsTheFileFieldsTooltipsAndCurrentData) {
  // Two dots in the name show that only the last extension is dropped: the title becomes
  // "Матрица.part1".
  const std::string path = dir.path("Матрица.part1.avi");
  writeAvi(path);
  file("Диск", "старый");
  // A film is selected before the file is opened, to show that probing neither changes that film
  // nor moves the selection.
  cmds.tree().select(cmds.tree().first()->firstChild());
  cmds.form().cdName = "typed";
  cmds.form().type = "CD";
  cmds.form().quality = "TS";
  ui.aviFiles = {path};
  // Read only now, because the selection above may already have raised the counter; the check is
  // for exactly one further change.
  const int tooltipChanges = ui.tooltipChanges;

  cmds.Button5Click();

  EXPECT_TRUE(ui.errors.empty());
  // The expected texts come from probing the same file directly, so this test checks where they go
  // and not how they are formatted.
  const ProbeResult probe = probeAviFile(path);
  ASSERT_TRUE(probe.ok());
  const AviInfoData& current = cmds.catalog().CurrentData;
  EXPECT_EQ(current.Title, w("Матрица.part1"));
  EXPECT_EQ(fileTextsOf(current).Title, probe.texts.Title);
  EXPECT_EQ(current.Duration, probe.texts.Duration);
  // The disc name typed in the form does not enter CurrentData, while type and quality do.
  EXPECT_EQ(current.DiscName, "");
  EXPECT_EQ(current.DiscType, "CD");
  EXPECT_EQ(current.Quality, "TS");
  EXPECT_EQ(current.Width, 640);
  EXPECT_EQ(current.Height, 272);
  EXPECT_EQ(current.FrameCount, 157500);
  EXPECT_EQ(cmds.form().file, fileTextsOf(current));
  EXPECT_EQ(cmds.form().tooltips, fileTextsOf(current));
  EXPECT_EQ(ui.tooltipChanges, tooltipChanges + 1);
  // The disc fields, the tree and its selection stay.
  EXPECT_EQ(cmds.form().cdName, "typed");
  EXPECT_EQ(cmds.form().type, "CD");
  EXPECT_EQ(shape(), "Диск[старый]");
  EXPECT_EQ(selectedText(), "старый");
}

TEST_F(FilmCommandsTest, LargeFilePreselectsDvdAfterTheRecordTookTheTypedType) {
  struct Case {
    std::int32_t riffSize;
    const char* typedType;
    const char* formType;
  };
  // 702 MB is 702 * 1048576 = 736100352 bytes, and half a megabyte more gives 736624640. That tie
  // rounds to the even 702; one byte more rounds to 703, and DVD is preselected.
  const Case cases[] = {
      {736624640, "CD", "CD"},  // 702.5 MB rounds to 702: nothing preselected
      {736624641, "CD", "DVD"},
      {736624641, "", "DVD"},
      {1000, "DVD", "DVD"},  // a small file leaves an earlier choice alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.riffSize);
    const std::string path = dir.path("film.avi");
    AviHeader h;
    h.riffSize = c.riffSize;
    writeAvi(path, h);
    cmds.form().type = c.typedType;
    ui.aviFiles = {path};
    cmds.Button5Click();
    // The preselection reaches the form alone. CurrentData took the type beforehand, so for the
    // second row the form says "DVD" while the record still says "CD".
    EXPECT_EQ(cmds.form().type, c.formType);
    EXPECT_EQ(cmds.catalog().CurrentData.DiscType, c.typedType);
  }
}

TEST_F(FilmCommandsTest, FailedProbesShowTheirErrorAndChangeNothing) {
  struct Case {
    const char* name;
    bool writeFile;
    std::int32_t frameTime, frameCount, riffSize;
    std::string error;  // empty: the unreadable-file text
  };
  // A missing file and a zero frame time both count as unreadable. The two rows without frames
  // differ only in riffSize: 1000 divided by zero is a division by zero, whereas zero by zero is
  // an invalid operation.
  const Case cases[] = {
      {"missing.avi", false, 0, 0, 0, ""},
      {"zero-frame-time.avi", true, 0, 100, 1000, ""},
      {"no-frames.avi", true, 40000, 0, 1000, "Floating point division by zero"},
      {"nothing-at-all.avi", true, 40000, 0, 0, "Invalid floating point operation"},
  };
  file("Диск", "старый");
  cmds.form().type = "CD";
  cmds.form().file.Title = "kept";
  cmds.form().tooltips.Title = "tip";
  // Both snapshots are values taken once before the loop, so a change made by one failing row
  // would also show in the rows after it.
  const FormState form = cmds.form();
  const AviInfoData current = cmds.catalog().CurrentData;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied per row so that exactly one error can be expected and errors[0] belongs to the
    // current file.
    ui.errors.clear();
    const std::string path = dir.path(c.name);
    if (c.writeFile) {
      AviHeader h;
      h.frameTime = c.frameTime;
      h.frameCount = c.frameCount;
      h.riffSize = c.riffSize;
      h.audioByteRate = 0;
      writeAvi(path, h);
    }
    ui.aviFiles = {path};
    cmds.Button5Click();
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], c.error.empty() ? "Невозможно открыть " + path +
                                                  " возможно файл используется другой "
                                                  "программой или имеет неверный формат"
                                            : c.error);
    EXPECT_EQ(cmds.form(), form);
    EXPECT_EQ(cmds.catalog().CurrentData, current);
    EXPECT_EQ(shape(), "Диск[старый]");
  }
}

// A film of another container fills the form like an AVI file; a file that is no film
// shows its reason in the error box and changes nothing.
TEST_F(FilmCommandsTest, OtherContainersOpenAndNonFilmsShowTheReason) {
  const std::string media = std::string(KESTROVA_TEST_DATA) + "/media/";
  cmds.form().type = "CD";
  ui.aviFiles = {media + "h264_aac.mp4"};
  cmds.Button5Click();
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(cmds.form().file.Title, "h264_aac");
  // FourCC keeps the code found for the stream, while the codec field carries the readable name.
  EXPECT_EQ(cmds.form().file.FourCC, "avc1");
  EXPECT_EQ(cmds.form().tooltips.VideoCodec, "H.264");
  EXPECT_EQ(cmds.catalog().CurrentData.FrameCount, 50);

  // Taken after a successful open, so the refused file has real film texts to preserve and not
  // just an empty form.
  const FormState form = cmds.form();
  const AviInfoData current = cmds.catalog().CurrentData;
  ui.aviFiles = {media + "audio_only.ogg"};
  cmds.Button5Click();
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0], "Невозможно открыть " + media + "audio_only.ogg: в файле нет видео");
  EXPECT_EQ(cmds.form(), form);
  EXPECT_EQ(cmds.catalog().CurrentData, current);
}

TEST_F(FilmCommandsTest, CancelledAviDialogSortsOnlyWhenSortingIsOn) {
  file("B", "x");
  file("A", "y");
  // nullopt stands for a dialog closed without a choice. The command still runs its sorting step
  // then, and the option decides whether the order changes.
  ui.aviFiles = {std::nullopt};
  cmds.Button5Click();
  EXPECT_EQ(shape(), "B[x] A[y]");
  cmds.options().SortCB = true;
  ui.aviFiles = {std::nullopt};
  cmds.Button5Click();
  EXPECT_EQ(shape(), "A[y] B[x]");
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(FilmCommandsTest, TheDecimalSeparatorReachesTheProbedTexts) {
  const std::string path = dir.path("f.avi");
  AviHeader h;
  // 700 * 1048576 = 734003200, and 104858 is a tenth of a megabyte rounded up, so one decimal
  // place gives 700.1, written with the separator set below.
  h.riffSize = 734003200 + 104858;  // 700.1 MB
  writeAvi(path, h);
  // Has to come before the click: the size is turned into text during the probe, and the form
  // receives that text.
  cmds.setDecimalSeparator(',');
  ui.aviFiles = {path};
  cmds.Button5Click();
  EXPECT_EQ(cmds.form().file.FileSize, w("700,1 МБ"));
}

// --- Selection: GetData ----------------------------------------------------------------

TEST_F(FilmCommandsTest, SelectingAFilmShowsItsRecordAndMakesItCurrent) {
  Node* film = file("Диск", "Фильм", "700", "TV Rip");
  // Changed directly in the record after filing, so the form can show it only if selecting reads
  // the record afresh.
  film->record()->VideoCodec = "XviD";
  cmds.form().tooltips.Title = "tip";
  cmds.tree().select(film);
  EXPECT_EQ(cmds.form().file, fileTextsOf(*film->record()));
  EXPECT_EQ(cmds.form().cdName, w("Диск"));
  EXPECT_EQ(cmds.form().type, "CD");
  EXPECT_EQ(cmds.form().quality, "TV Rip");
  EXPECT_EQ(cmds.form().tooltips, fileTextsOf(*film->record()));  // the film shown
  EXPECT_EQ(cmds.catalog().CurrentData, *film->record());
}

TEST_F(FilmCommandsTest, SelectingADiscShowsItsFirstFilmsDiscDataOnly) {
  Node* first = file("Диск", "Первый", "700", "TV Rip");
  file("Диск", "Второй", "800");
  // The second film keeps the type CD given by file(), so "DVD-DL" in the form can only have come
  // from the first film.
  first->record()->DiscType = "DVD-DL";
  cmds.form().file.Title = "typed title";
  cmds.form().file.Duration = "1:00:00";
  cmds.form().quality = "TS";
  cmds.tree().select(first->parent());
  // Only the title survives: the typed duration is wiped along with the other file fields, because
  // a disc has no such data of its own.
  FileTexts expected;
  expected.Title = "typed title";
  EXPECT_EQ(cmds.form().file, expected);
  EXPECT_EQ(cmds.form().quality, "");
  EXPECT_EQ(cmds.form().type, "DVD-DL");
  EXPECT_EQ(cmds.form().cdName, w("Диск"));
  // CurrentData receives the whole record of the first film, although the form shows no more than
  // its disc name and type.
  EXPECT_EQ(cmds.catalog().CurrentData, *first->record());
}

TEST_F(FilmCommandsTest, GetDataOnANodeWithoutRecordChangesNothing) {
  // Nodes added straight to the tree have no record, unlike those made by file(). GetData has to
  // report false for such a film, for a disc whose first film is one, and for null.
  Node* disc = cmds.tree().addTopLevel("bare");
  Node* film = cmds.tree().addChild(disc, "no record");
  cmds.form().file.Title = "kept";
  const FormState form = cmds.form();
  EXPECT_FALSE(cmds.GetData(disc));
  EXPECT_FALSE(cmds.GetData(film));
  EXPECT_FALSE(cmds.GetData(nullptr));
  EXPECT_EQ(cmds.form(), form);
}

// --- "Удалить" -------------------------------------------------------------------------

TEST_F(FilmCommandsTest, DeleteFollowsTheRemovalRulesAndTheDiscQuestion) {
  struct Case {
    const char* name;
    const char* select;  // "disc A", "film a1", … or "" for nothing
    bool askOption;
    std::deque<bool> answers;
    const char* shape;
    const char* selectedAfter;
  };
  // After a delete the selection goes to the next sibling, as from a1 to a2 or from A to B, and
  // where none follows it falls back to A. Removing b1 takes disc B along without the disc
  // question, even with the option on.
  const Case cases[] = {
      {"nothing selected", "", true, {}, "A[a1,a2] B[b1]", "(none)"},
      {"one of two films", "film a1", true, {}, "A[a2] B[b1]", "a2"},
      {"the only film takes its disc", "film b1", true, {}, "A[a1,a2]", "A"},
      {"disc, answered Yes", "disc A", true, {true}, "B[b1]", "B"},
      {"disc, answered No", "disc A", true, {false}, "A[a1,a2] B[b1]", "A"},
      {"disc without the question", "disc B", false, {}, "A[a1,a2]", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmds.tree().clear();
    ui.questions.clear();
    file("A", "a1");
    file("A", "a2");
    file("B", "b1");
    cmds.options().RemDiscCB = c.askOption;
    ui.answers = c.answers;
    const std::string what = c.select;
    if (what == "film a1")
      cmds.tree().select(cmds.tree().topLevel(0)->child(0));
    if (what == "film b1")
      cmds.tree().select(cmds.tree().topLevel(1)->child(0));
    if (what == "disc A")
      cmds.tree().select(cmds.tree().topLevel(0));
    if (what == "disc B")
      cmds.tree().select(cmds.tree().topLevel(1));

    cmds.DelBtnClick();

    EXPECT_EQ(shape(), c.shape);
    EXPECT_EQ(selectedText(), c.selectedAfter);
    // Each queued answer stands for one expected question, so a row with an empty queue also
    // checks that nothing was asked.
    EXPECT_EQ(ui.questions.size(), c.answers.size());
    for (const auto& q : ui.questions) {
      EXPECT_EQ(q.caption, "Подтверждение");
      EXPECT_EQ(q.text, "Вы уверены что хотите удалить диск, со всем содержимым?");
    }
  }
}

TEST_F(FilmCommandsTest, DeleteShowsTheNeighbourOrKeepsTheFormWhenTheTreeEmpties) {
  file("A", "a1", "1");
  // The second film's node is kept because it should become the selected one once a1 is gone.
  Node* a2 = file("A", "a2", "2");
  cmds.tree().select(cmds.tree().first()->firstChild());
  cmds.DelBtnClick();
  EXPECT_EQ(cmds.form().file.Title, "a2");
  EXPECT_EQ(cmds.catalog().CurrentData, *a2->record());

  // Copies are needed here: the next delete takes a2 and its disc out of the tree, and with no
  // neighbour left to show, the form and CurrentData must stay on the deleted film.
  const FormState form = cmds.form();
  const AviInfoData current = cmds.catalog().CurrentData;
  cmds.DelBtnClick();  // the last film, and its disc with it
  EXPECT_EQ(cmds.tree().count(), 0u);
  EXPECT_EQ(cmds.form(), form);
  EXPECT_EQ(cmds.catalog().CurrentData, current);
}

// --- "Применить" -----------------------------------------------------------------------

TEST_F(FilmCommandsTest, ApplyWritesTheFormIntoTheFilmButKeepsItsDisc) {
  Node* film = file("Диск", "Фильм");
  // Width and frame count exist only in the record and have no field in the form, so an apply has
  // nothing to carry over and they end as 0.
  film->record()->Width = 640;
  film->record()->FrameCount = 10;
  cmds.tree().select(film);
  // Typed after the select, which would otherwise replace it. The film must stay on its old disc,
  // both in the tree and in the record's DiscName.
  cmds.form().cdName = w("Другой диск");
  cmds.form().type = "Blu-Ray";
  cmds.form().quality = "HDTV Rip";
  cmds.form().file.VideoCodec = std::string(30, 'v');  // not cut by an apply

  cmds.ApplyBtnLblClick();

  EXPECT_EQ(cmds.status(), "Изменения сохранены");
  const AviInfoData& r = *film->record();
  EXPECT_EQ(r.DiscName, w("Диск"));
  EXPECT_EQ(r.DiscType, "Blu-Ray");
  EXPECT_EQ(r.Quality, "HDTV Rip");
  EXPECT_EQ(r.VideoCodec, std::string(30, 'v'));
  EXPECT_EQ(r.Width, 0);
  EXPECT_EQ(r.FrameCount, 0);
  EXPECT_EQ(cmds.catalog().CurrentData, r);
  EXPECT_EQ(shape(), "Диск[Фильм]");
}

TEST_F(FilmCommandsTest, ApplyAfterProbingAnotherFileTakesItsTextsAndKeepsTheDiscName) {
  const std::string path = dir.path("other.avi");
  writeAvi(path);
  Node* film = file("Диск", "Фильм");
  cmds.tree().select(film);
  ui.aviFiles = {path};
  cmds.Button5Click();
  // The probe left DiscName empty in CurrentData, so the name has to be kept from the film's own
  // record and not taken from there.
  cmds.ApplyBtnLblClick();
  // The node's caption follows the new title too, not just the record.
  EXPECT_EQ(film->text(), "other");
  EXPECT_EQ(film->record()->Title, "other");
  EXPECT_EQ(film->record()->FourCC, "XVID");
  EXPECT_EQ(film->record()->DiscName, w("Диск"));
}

TEST_F(FilmCommandsTest, ANewTitleResortsTheFilmsOfItsDiscOnly) {
  file("B", "b");
  file("A", "a1");
  Node* film = file("A", "a2");
  file("A", "a3");
  cmds.tree().select(film);
  // Renaming a2 to a0 should move it ahead of a1 within disc A, while B stays before A because
  // full sorting is still off.
  cmds.form().file.Title = "a0";
  cmds.ApplyBtnLblClick();
  EXPECT_EQ(shape(), "B[b] A[a0,a1,a3]");
  // The film stays selected through the move, so a further apply still reaches the same node.
  EXPECT_EQ(cmds.tree().selected(), film);

  cmds.options().SortCB = true;
  // The title is unchanged this time, so it is the option that now brings disc A ahead of B.
  cmds.ApplyBtnLblClick();
  EXPECT_EQ(shape(), "A[a0,a1,a3] B[b]");
}

TEST_F(FilmCommandsTest, ApplyThatDoesNotApplyStillSortsWhenSortingIsOn) {
  struct Case {
    const char* name;
    const char* select;
    const char* quality;
    const char* status;
  };
  // An empty status means the command must leave the previous one standing; only the missing field
  // produces a message of its own.
  const Case cases[] = {
      {"nothing selected", "", "TS", ""},
      {"a disc selected", "disc", "TS", ""},
      {"a required field empty", "film", "",
       "Пожалуйста заполните все поля, помеченные звездочкой"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmds.tree().clear();
    Node* film = file("B", "x");
    file("A", "y");
    cmds.options().SortCB = true;
    const std::string what = c.select;
    if (what == "disc")
      cmds.tree().select(film->parent());
    if (what == "film")
      cmds.tree().select(film);
    // Filled after the select, since selecting would put the film's own texts back into the form.
    // The title "changed" would reveal an apply that went through.
    fill("B", "CD", c.quality, "changed");
    const AviInfoData before = *film->record();
    const std::string statusBefore = cmds.status();

    cmds.ApplyBtnLblClick();

    EXPECT_EQ(cmds.status(), c.status[0] ? std::string(c.status) : statusBefore);
    EXPECT_EQ(shape(), "A[y] B[x]");
    // The sort has moved disc B to second place, so the film is reached through topLevel(1); its
    // record must equal the copy taken before the command.
    EXPECT_EQ(*cmds.tree().topLevel(1)->firstChild()->record(), before);
  }
}

}  // namespace
}  // namespace kestrova::test

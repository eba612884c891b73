/*
 * Runs the add command through cmds.SD() and AddBatch, then checks the returned outcome and
 * message, the questions and notices recorded by the scripted front end, the form, and the tree as
 * shape() prints it. Discs are filed first with file(), which neither asks nor sorts; options,
 * queued answers and the form follow, because the add reads them when it runs. An incomplete form,
 * a duplicate or a refused title ends the add before sorting, whereas a refused disc question
 * still leads to the sort. A batch puts the sort off until finish().
 */
#include "commands/messages.h"
#include "commands_fixture.h"

namespace kestrova::test {
namespace {

using Outcome = AddResult::Outcome;

class AddTest : public CommandsTest {};

// A missing title wins over other gaps: row two lacks only the title, row one lacks everything,
// and both report kNoTitle. A single space passes as filled, so the check does not trim.
TEST_F(AddTest, CheckFormInputNamesTheTitleFirstAndCountsBlanksAsFilled) {
  struct Case {
    const char* disc;
    const char* type;
    const char* quality;
    const char* title;
    bool ok;
    std::string_view status;
  };
  const Case cases[] = {
      {"", "", "", "", false, messages::kNoTitle},
      {"Диск", "CD", "TS", "", false, messages::kNoTitle},
      {"Диск", "CD", "", "Фильм", false, messages::kMissingFields},
      {"Диск", "", "TS", "Фильм", false, messages::kMissingFields},
      {"", "CD", "TS", "Фильм", false, messages::kMissingFields},
      {" ", " ", " ", " ", true, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.disc) + "|" + c.type + "|" + c.quality + "|" + c.title);
    fill(c.disc, c.type, c.quality, c.title);
    // Success must leave the status alone, so the last row is compared with the complaint left by
    // the row before it; the literal "before" in the table is never compared.
    const std::string before = cmds.status();
    EXPECT_EQ(cmds.CheckFormInput(), c.ok);
    EXPECT_EQ(cmds.status(), c.ok ? before : std::string(c.status));
  }
}

TEST_F(AddTest, IncompleteFormAddsNothingAndDoesNotSort) {
  // B is filed ahead of A so that an unwanted sort would show up as "A[y] B[x]".
  file("B", "x");
  file("A", "y");
  cmds.options().SortCB = true;
  fill("Диск", "CD", "", "Фильм");
  const AddResult r = cmds.SD();
  EXPECT_EQ(r.outcome, Outcome::Incomplete);
  EXPECT_EQ(r.message, messages::kMissingFields);
  EXPECT_EQ(shape(), "B[x] A[y]");
}

TEST_F(AddTest, NewDiscIsAppendedLastAndItsFilmSelectedWithTheFormUncut) {
  file("Б", "один");
  file("А", "два");
  // Thirty characters, more than the 24 a stored record keeps, so the cut separates the record
  // from the form.
  const std::string longCodec(30, 'c');
  fill("В", "DVD", "TV Rip", "Новый");
  cmds.form().file.VideoCodec = longCodec;
  // Copied before the add, so the later comparison covers the whole form and not just the codec.
  const FormState typed = cmds.form();

  const AddResult r = cmds.SD();

  EXPECT_EQ(r.outcome, Outcome::Added);
  EXPECT_EQ(shape(), "Б[один] А[два] В[Новый]");
  EXPECT_EQ(cmds.tree().selected(), r.film);
  EXPECT_EQ(r.film->imageIndex(), kFilmPicture);
  EXPECT_EQ(r.film->parent()->imageIndex(), kDiscPicture);
  EXPECT_TRUE(r.film->parent()->hasChildren());
  // The film was selected before it had a record: the form keeps the texts as typed, and
  // the tooltips show them as the new film's.
  FormState shown = typed;
  shown.tooltips = typed.file;
  EXPECT_EQ(cmds.form(), shown);
  const AviInfoData& stored = *r.film->record();
  EXPECT_EQ(stored.VideoCodec, longCodec.substr(0, 24));
  EXPECT_EQ(stored.DiscName, w("В"));
  EXPECT_EQ(stored.DiscType, "DVD");
  EXPECT_EQ(stored.Quality, "TV Rip");
  // CurrentData follows the stored record, codec cut to 24 characters, and not the 30 still shown
  // in the form.
  EXPECT_EQ(cmds.catalog().CurrentData, stored);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(ui.infos.empty());
}

TEST_F(AddTest, ExistingDiscAsksByItsOwnTextAndShowsTheStoredRecord) {
  file("Матрица", "один");
  file("Другой", "два");
  // The capitals differ from the disc on file, yet the film must land there: discs are matched
  // without regard to case, Cyrillic letters included.
  fill("МАТРИЦА", "CD", "TS", "Новый");
  cmds.form().file.AudioCodec = std::string(30, 'a');
  ui.answers = {true};

  const AddResult r = cmds.SD();

  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(ui.questions[0].caption, "Диск уже сушествует");
  EXPECT_EQ(ui.questions[0].text,
            "Диск с именем \"Матрица\" уже существует, хотите добавить в него?");
  EXPECT_EQ(r.outcome, Outcome::Added);
  EXPECT_EQ(shape(), "Матрица[один,Новый] Другой[два]");
  EXPECT_EQ(cmds.tree().selected(), r.film);
  // The record keeps the disc name as typed; the disc keeps its own text.
  EXPECT_EQ(r.film->record()->DiscName, w("МАТРИЦА"));
  // Selected after the record was attached: the form shows the record as stored.
  EXPECT_EQ(cmds.form().file.AudioCodec, std::string(24, 'a'));
  EXPECT_EQ(cmds.form().cdName, w("МАТРИЦА"));
  EXPECT_EQ(cmds.catalog().CurrentData, *r.film->record());
}

TEST_F(AddTest, AddToDiscQuestionFollowsTheOptionAndItsAnswer) {
  struct Case {
    bool askOption;
    std::deque<bool> answers;
    Outcome outcome;
    std::size_t questions;
    const char* shape;
  };
  // The last row queues no answer because with the option off the film goes into the disc unasked.
  // Typing "d" finds disc "D" in all three rows.
  const Case cases[] = {
      {true, {true}, Outcome::Added, 1, "D[a,b]"},
      {true, {false}, Outcome::DiscDeclined, 1, "D[a]"},
      {false, {}, Outcome::Added, 0, "D[a,b]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    // The rows share one fixture: without these resets films would pile up under D, and the last
    // row would count the two questions asked earlier instead of none.
    cmds.tree().clear();
    ui.questions.clear();
    file("D", "a");
    cmds.options().AddToDiscCB = c.askOption;
    ui.answers = c.answers;
    fill("d", "CD", "TS", "b");
    EXPECT_EQ(cmds.SD().outcome, c.outcome);
    EXPECT_EQ(ui.questions.size(), c.questions);
    EXPECT_EQ(shape(), c.shape);
  }
}

TEST_F(AddTest, DeclinedAddToDiscStillSortsWhenSortingIsOn) {
  file("B", "x");
  file("A", "y");
  cmds.options().SortCB = true;
  ui.answers = {false};
  fill("B", "CD", "TS", "z");
  // The refusal leaves "z" out of the tree but does not cut the command short, so the discs filed
  // as B, A still end up as A, B.
  EXPECT_EQ(cmds.SD().outcome, Outcome::DiscDeclined);
  EXPECT_EQ(shape(), "A[y] B[x]");
}

TEST_F(AddTest, AddsAreSortedWhenSortingIsOn) {
  file("B", "x");
  file("A", "y");
  cmds.options().SortCB = true;
  fill("C", "CD", "TS", "new");
  const AddResult r = cmds.SD();
  EXPECT_EQ(shape(), "A[y] B[x] C[new]");
  // Sorting must move nodes and not rebuild them: the pointer returned by the add is still the
  // selected node afterwards, with its record attached.
  EXPECT_EQ(cmds.tree().selected(), r.film);
  EXPECT_EQ(cmds.tree().selected()->record()->Title, "new");
}

TEST_F(AddTest, TheSameFilmOnAnyDiscIsADuplicateAndNothingHappens) {
  Node* existing = file("Первый", "Фильм", "700");
  existing->record()->DiscType = "CD";
  file("A", "other");
  cmds.options().SortCB = true;
  // Another disc name and another disc type: still the same film.
  fill("Второй", "DVD", "DVD Rip", "Фильм", "700");

  const AddResult r = cmds.SD();

  EXPECT_EQ(r.outcome, Outcome::Duplicate);
  ASSERT_EQ(ui.infos.size(), 1u);
  EXPECT_EQ(ui.infos[0], "Фильм \"Фильм\" уже есть на диске \"Первый\"");
  EXPECT_EQ(r.message, ui.infos[0]);
  EXPECT_EQ(shape(), "Первый[Фильм] A[other]");  // not sorted either
  EXPECT_TRUE(ui.questions.empty());
}

TEST_F(AddTest, SameTitleOnAnotherDiscAsksAndOnlyYesAdds) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    cmds.tree().clear();
    ui.questions.clear();
    file("Z", "x");
    file("Первый", "Фильм", "700");
    cmds.options().SortCB = true;
    ui.answers = {yes};
    // Size 1400 against the filed 700 is what turns a duplicate into a mere namesake, which asks a
    // question instead of refusing outright.
    fill("Второй", "CD", "DVD Rip", "Фильм", "1400");

    const AddResult r = cmds.SD();

    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].caption, "Предупреждение");
    EXPECT_EQ(ui.questions[0].text,
              "Фильм с названием \"Фильм\" уже присутствует на одном из дисков. "
              "Продолжить добавление?");
    EXPECT_EQ(r.outcome, yes ? Outcome::Added : Outcome::SameTitleDeclined);
    // A declined add stops before the ordering step.
    EXPECT_EQ(shape(), yes ? "Z[x] Второй[Фильм] Первый[Фильм]" : "Z[x] Первый[Фильм]");
  }
}

TEST_F(AddTest, SameTitleAsksOnlyWhenTheFirstFoundTitleIsEqualByteForByte) {
  // The search ignores case and stops at "Matrix" on disc A. That is not byte for byte "MATRIX",
  // so no question follows, although disc B holds an exact match further on.
  file("A", "Matrix", "1");
  file("B", "MATRIX", "2");
  fill("C", "CD", "TS", "MATRIX", "3");
  EXPECT_EQ(cmds.SD().outcome, Outcome::Added);
  EXPECT_TRUE(ui.questions.empty());
}

TEST_F(AddTest, ABatchAsksAboutEachExistingDiscOnceAndSortsOnceAtTheEnd) {
  file("Old", "a");
  file("B", "b");
  cmds.options().SortCB = true;
  {
    AddBatch batch(cmds);
    // One answer serves two adds: the batch must recognise "OLD" as the disc it already asked
    // about as "old".
    ui.answers = {true};
    fill("old", "CD", "TS", "x1");
    EXPECT_EQ(batch.add().outcome, Outcome::Added);
    fill("OLD", "CD", "TS", "x2");
    EXPECT_EQ(batch.add().outcome, Outcome::Added);
    // A disc the batch made itself is not asked about.
    fill("New", "CD", "TS", "n2");
    EXPECT_EQ(batch.add().outcome, Outcome::Added);
    // n1 goes in after n2 so that the final sort has films to reorder inside a disc as well as
    // discs.
    fill("New", "CD", "TS", "n1");
    EXPECT_EQ(batch.add().outcome, Outcome::Added);
    EXPECT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(shape(), "Old[a,x1,x2] B[b] New[n2,n1]");  // not sorted yet
    // finish() sorts both levels: Old moves behind B and New, and n2,n1 becomes n1,n2, while the
    // adds before it left the order alone.
    batch.finish();
    EXPECT_EQ(shape(), "B[b] New[n1,n2] Old[a,x1,x2]");
  }
  EXPECT_TRUE(ui.scriptUsed());
}

TEST_F(AddTest, ABatchRemembersANoForTheRestOfItsFilms) {
  file("Old", "a");
  AddBatch batch(cmds);
  // A single No is queued for three films; the second and third must be declined from the batch's
  // memory, each with its own DiscDeclined outcome.
  ui.answers = {false};
  for (const char* title : {"x1", "x2", "x3"}) {
    fill("Old", "CD", "TS", title);
    EXPECT_EQ(batch.add().outcome, Outcome::DiscDeclined);
  }
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_EQ(shape(), "Old[a]");
}

TEST_F(AddTest, ABatchWhoseFilmsAllStopEarlyDoesNotSort) {
  file("B", "x");
  file("A", "y");
  cmds.options().SortCB = true;
  {
    // finish() is not called here, so the batch simply goes out of scope. With its only film
    // stopped as incomplete, B must still stand before A.
    AddBatch batch(cmds);
    fill("C", "CD", "", "z");
    EXPECT_EQ(batch.add().outcome, Outcome::Incomplete);
  }
  EXPECT_EQ(shape(), "B[x] A[y]");
}

}  // namespace
}  // namespace kestrova::test

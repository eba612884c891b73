/*
 * Drives CatalogSession through opening, saving, merging, locking, editing, searching and writing
 * reports, on small catalogs in a temporary folder. Other writers are real: between the session's
 * open and its save a test rewrites the file or runs the command-line program as a separate
 * process. Removals, changes, sorting and new options return what they replaced, and the tests
 * compare that value with the earlier state. The catalog keeps its texts in code page 1251, so
 * literals go in through w() and node texts are mostly read back through cp1251ToUtf8.
 */
#include "session/catalog_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "commands/scripted_ui.h"
#include "store/catalog_detect.h"
#include "store/catalog_text.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::ScriptedUi;
using test::TempDir;
using test::w;

// Binary mode keeps the \r\n pairs, which the byte-for-byte comparisons need. A file that cannot
// be opened reads as an empty string, so a test that wants a file to exist must check that the
// text is not empty.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A plain-text catalog: each film as {disc, title}.
std::string catalogText(const std::vector<std::pair<std::string, std::string>>& films) {
  std::string text = w("[Общие]\r\n");
  for (std::size_t i = 0; i < films.size(); ++i) {
    // Sections are numbered from 1 without gaps, because a gap makes the load partial. The names
    // arrive as UTF-8 and are converted here, so callers must not pass them through w() first.
    text += "[" + std::to_string(i + 1) + "]\r\n" + w("Имя=") + w(films[i].first) + "\r\n" +
            w("Название=") + w(films[i].second) + "\r\n";
  }
  return text;
}

// Runs the built kestrova-cli as another process: a second writer of the catalog.
int runCli(const std::vector<std::string>& args) {
  // The strings are copied because execv takes pointers to non-const characters. The list must not
  // change once argv has been filled, or the pointers into it would dangle.
  std::vector<std::string> all{KESTROVA_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Only the child's streams are redirected, so its messages stay out of the test's output.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Gives the program's own exit code, 127 when it could not be started, and -1 when it ended
  // without exiting, for example by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> titlesOf(const CatalogTree& tree) {
  std::vector<std::string> titles;
  // next() walks the whole tree, so each disc is followed by its own films: "Диск", "Один", "Два".
  for (const Node* n = tree.first(); n; n = n->next())
    titles.push_back(cp1251ToUtf8(n->text()));
  return titles;
}

class SessionTest : public testing::Test {
 protected:
  std::string catalogWith(const std::vector<std::pair<std::string, std::string>>& films,
                          const std::string& name = "films.ini") {
    return dir.write(name, catalogText(films));
  }
  // Another program files a film into the catalog at `path` behind the session's back.
  void anotherWriterAdds(const std::string& path, const std::string& disc) {
    // A fatal assertion in a helper ends only the helper, not the test that called it, so the
    // caller has to check for itself that the file did change.
    ASSERT_EQ(runCli({"add", path, "--disc", disc, "--quality", "TS", "--type", "CD",
                      KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi"}),
              0);
  }

  TempDir dir;
  // Declared before the session, which is built with it and must not outlive it.
  ScriptedUi ui;
  CatalogSession session{ui};
};

TEST_F(SessionTest, OpensWhatTheFileIsAndRefusesWhatIsNoCatalog) {
  const std::string films = catalogWith({{"Диск", "Один"}, {"Диск", "Два"}});
  // The numbers jump from 1 to 3, so the load stops after the first film and reports itself as
  // partial.
  const std::string gap =
      dir.write("gap.ini", w("[Общие]\r\n[1]\r\nИмя=Д\r\nНазвание=Один\r\n[3]\r\nИмя=Д\r\n"
                             "Название=Три\r\n"));
  // A PNG signature under a catalog's extension: the content decides whether the file is a
  // catalog, not its name.
  const std::string picture = dir.write("picture.pkb", std::string("\x89PNG\r\n\x1a\n", 8));
  std::filesystem::create_directory(dir.path("folder.ini"));
  std::ofstream(dir.path("folder.ini/inside"));

  struct Case {
    std::string path;
    OpenResult::Outcome outcome;
    bool found, partial, unread;
    std::vector<std::string> titles;  // after the open
  };
  // All cases go through the same session, so their order matters: the refused picture still shows
  // the titles of gap.ini, which was opened just before it.
  const Case cases[] = {
      {films, OpenResult::Outcome::Opened, true, false, false, {"Диск", "Один", "Два"}},
      {dir.path("missing.pkb"), OpenResult::Outcome::Opened, false, false, false, {}},
      {gap, OpenResult::Outcome::Opened, true, true, false, {"Д", "Один"}},
      // Refused: the catalog opened before stays, and so does its file.
      {picture, OpenResult::Outcome::NotCatalog, false, false, false, {"Д", "Один"}},
      {dir.path("folder.ini"), OpenResult::Outcome::Unreadable, false, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Taken before the open, since a file that is no catalog must leave the session at its earlier
    // path. A missing or an unreadable file, in contrast, does become the session's path, with an
    // empty tree.
    const std::string before = session.path();
    const OpenResult r = session.open(c.path);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.load.found, c.found);
    EXPECT_EQ(r.load.partial, c.partial);
    EXPECT_EQ(r.ok(), r.problem.empty()) << r.problem;
    EXPECT_EQ(session.unread(), c.unread);
    EXPECT_EQ(session.path(), c.outcome == OpenResult::Outcome::NotCatalog ? before : c.path);
    EXPECT_EQ(titlesOf(session.catalog().tree()), c.titles);
    EXPECT_FALSE(session.hasUnsavedChanges());
  }
  EXPECT_TRUE(ui.errors.empty());  // the session tells by values; the front end shows them
}

TEST_F(SessionTest, ACatalogOpenedAndSavedUnchangedStaysByteForByte) {
  const std::string path = catalogWith({{"Б", "Второй"}, {"А", "Первый"}});
  {
    // The handwritten text need not match the layout that a save writes, so one session saves it
    // first and the comparison starts from that result.
    CatalogSession first(ui);
    ASSERT_TRUE(first.open(path).ok());
    ASSERT_TRUE(first.save(ChangedFilePolicy::Cancel).saved);  // in the program's own layout
  }
  const std::string before = readFile(path);
  ASSERT_TRUE(session.open(path).ok());
  const SaveOutcome saved = session.save(ChangedFilePolicy::Cancel);
  EXPECT_TRUE(saved.saved);
  EXPECT_FALSE(saved.merge);
  EXPECT_TRUE(saved.backups.empty());
  EXPECT_EQ(readFile(path), before);
}

// Another program saves the catalog between the session's open and its save: the caller's
// policy decides, and only Ask asks.
TEST_F(SessionTest, ASaveOverAnotherProgramsSaveFollowsTheCallersPolicy) {
  using Answer = UserInterface::ChangedFileAnswer;
  struct Case {
    const char* name;
    ChangedFilePolicy policy;
    std::optional<Answer> asked;  // the user's answer when the policy asks
    bool saved;
    std::vector<std::string> discs;  // on disk afterwards
    bool backup;                     // the other program's file kept
  };
  // Two discs in the file mean that one side's disc is absent: ours after a cancel, the other
  // program's after a replace. Only a merge leaves all three.
  const Case cases[] = {
      {"cancel", ChangedFilePolicy::Cancel, {}, false, {"Наш", "Чужой"}, false},
      {"replace", ChangedFilePolicy::Replace, {}, true, {"Мой", "Наш"}, true},
      {"merge", ChangedFilePolicy::Merge, {}, true, {"Мой", "Наш", "Чужой"}, false},
      {"ask → merge", ChangedFilePolicy::Ask, Answer::Merge, true, {"Мой", "Наш", "Чужой"}, false},
      {"ask → cancel", ChangedFilePolicy::Ask, Answer::Cancel, false, {"Наш", "Чужой"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder and user, since the cases change the file and must not see
    // each other's backups or questions.
    TempDir folder;
    const std::string path = folder.write("films.ini", catalogText({{"Наш", "Общий"}}));
    ScriptedUi user;
    if (c.asked)
      user.changedFileAnswers.push_back(*c.asked);
    CatalogSession s(user);
    ASSERT_TRUE(s.open(path).ok());
    // Both sides now differ from the file that was opened: the session holds a film not yet saved,
    // and the other process adds its own to the file.
    AviInfoData mine;
    mine.DiscName = w("Мой");
    mine.DiscType = "CD";
    mine.Quality = "TS";
    mine.Title = w("Мой фильм");
    ASSERT_EQ(s.file(mine).outcome, AddResult::Outcome::Added);
    anotherWriterAdds(path, "Чужой");
    ASSERT_TRUE(s.changedOnDisk());

    const SaveOutcome saved = s.save(c.policy);
    EXPECT_EQ(saved.saved, c.saved);
    // The question is put exactly once under Ask and not at all under the other policies, which
    // decide without the user.
    EXPECT_EQ(user.changedFileQuestions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(saved.merge.has_value(), c.saved && c.discs.size() == 3);
    EXPECT_EQ(std::count(saved.backups.begin(), saved.backups.end(), path + ".bak"), c.backup);
    EXPECT_EQ(std::filesystem::exists(path + ".bak"), c.backup);

    // Read by a new session, because s would show its own tree and not what is on disk. The discs
    // are sorted below, as their order in the file is not under test.
    CatalogSession reread(user);
    ASSERT_TRUE(reread.open(path).ok());
    std::vector<std::string> discs;
    for (int d = 0; d < reread.catalog().tree().topLevelCount(); ++d)
      discs.push_back(cp1251ToUtf8(reread.catalog().tree().topLevel(d)->text()));
    std::sort(discs.begin(), discs.end());
    EXPECT_EQ(discs, c.discs);
    // A save makes the file the session's version again; a cancelled one leaves it changed.
    EXPECT_EQ(s.changedOnDisk(), !c.saved);
  }
}

// A merge taken back and done again (the window's undo and redo): each side is what it
// was to the byte, lines the program does not read included, and the films the catalog
// still has from its file stay known to the next merge.
TEST_F(SessionTest, AMergeTakenBackAndDoneAgainLeavesEachSideAsItWas) {
  struct Film {
    const char* disc;
    const char* title;
    const char* size;
  };
  // Another program's file: "Общий" carries a key this program does not read.
  const auto file = [](const std::vector<Film>& films) {
    std::string text = w("[Общие]\r\n");
    for (std::size_t i = 0; i < films.size(); ++i) {
      text += "[" + std::to_string(i + 1) + "]\r\n" + w("Имя=") + w(films[i].disc) + "\r\n" +
              w("Название=") + w(films[i].title) + "\r\n" + w("Размер=") + films[i].size + "\r\n";
      // Only the first film gets the extra line, which is "Общий" in every list passed here.
      if (i == 0)
        text += "Later=kept\r\n";
    }
    return text;
  };
  const std::string path =
      dir.write("films.ini", file({{"Наш", "Общий", "700"}, {"Наш", "Второй", "800"}}));
  ASSERT_TRUE(session.open(path).ok());
  AviInfoData mine;
  mine.DiscName = w("Мой");
  mine.DiscType = "CD";
  mine.Quality = "TS";
  mine.Title = w("Мой фильм");
  mine.FileSize = "600";
  ASSERT_EQ(session.file(mine).outcome, AddResult::Outcome::Added);
  // This reference is used after the merge and after each setContent, so the test relies on the
  // session changing its tree in place.
  const CatalogTree& tree = session.catalog().tree();
  // Selects "Второй", the second film of the first disc, so that the selection can be checked
  // after the content is put back.
  session.catalog().tree().select(tree.topLevel(0)->child(1));
  // Taken while the session's own film is filed but not saved; this is the state an undo of the
  // merge has to restore.
  const CatalogContent before = session.content();
  const std::string beforeText = CatalogText(tree, session.options());

  dir.write("films.ini",
            file({{"Наш", "Общий", "700"}, {"Наш", "Второй", "800"}, {"Чужой", "Чужой", "900"}}));
  ASSERT_TRUE(session.changedOnDisk());
  const SaveOutcome merged = session.save(ChangedFilePolicy::Merge);
  ASSERT_TRUE(merged.saved && merged.merge);
  // Only the film on "Чужой" came from the other side; the two that both sides share are not
  // counted.
  EXPECT_EQ(merged.merge->merged, 1u);
  const std::string afterText = CatalogText(tree, session.options());
  ASSERT_NE(afterText, beforeText);
  EXPECT_NE(afterText.find("Later=kept\r\n"), std::string::npos);
  const CatalogContent after = session.content();

  session.setContent(before);
  EXPECT_EQ(CatalogText(tree, session.options()), beforeText);
  // The file holds the merged catalog while the session is back at the state before it, so there
  // is something to save again.
  EXPECT_TRUE(session.hasUnsavedChanges());
  ASSERT_NE(tree.selected(), nullptr);  // the selection stays at its place
  EXPECT_EQ(tree.selected()->text(), w("Второй"));
  session.setContent(after);
  EXPECT_EQ(CatalogText(tree, session.options()), afterText);
  // Ends on the undone state, which lacks "Чужой" while the file written next still has it; the
  // merge must take that as a deletion, not as a film to add.
  session.setContent(before);

  // Another program renames "Общий": the window left that film alone, so the next merge
  // takes the new name; a film it had no longer known would be a conflict instead.
  dir.write("films.ini", file({{"Наш", "Общий 2", "700"},
                               {"Наш", "Второй", "800"},
                               {"Мой", "Мой фильм", "600"},
                               {"Чужой", "Чужой", "900"}}));
  const SaveOutcome again = session.save(ChangedFilePolicy::Merge);
  ASSERT_TRUE(again.saved && again.merge);
  EXPECT_EQ(again.merge->conflicts, 0u);
  std::vector<std::string> titles;
  for (const Node* n = tree.first(); n; n = n->next()) {
    // Disc nodes carry no record, so only films are collected.
    if (n->record())
      titles.push_back(cp1251ToUtf8(n->text()));
  }
  std::sort(titles.begin(), titles.end());
  // "Чужой" went with the undone merge: the window's deletion, as the save says.
  EXPECT_EQ(titles, (std::vector<std::string>{"Второй", "Мой фильм", "Общий 2"}));
}

TEST_F(SessionTest, AHeldLockKeepsOtherWritersOutUntilItIsReleased) {
  const std::string path = catalogWith({{"Диск", "Один"}});
  ASSERT_TRUE(
      session.open(path, std::make_unique<CatalogLock>(path, CatalogLock::IfMissing::LeaveMissing))
          .ok());
  // A wait of 0 milliseconds makes the attempt fail at once. The held lock shuts out a second one
  // even within the same process.
  EXPECT_THROW(
      CatalogLock(path, CatalogLock::IfMissing::LeaveMissing, std::chrono::milliseconds(0)),
      StoreError);
  // The save goes through the held lock, which holds the new file as well.
  session.sort();
  ASSERT_TRUE(session.save(ChangedFilePolicy::Cancel).saved);
  EXPECT_THROW(
      CatalogLock(path, CatalogLock::IfMissing::LeaveMissing, std::chrono::milliseconds(0)),
      StoreError);
  // After this the same attempt must succeed, which shows that it was the session's lock that
  // stood in the way. The lock taken by the check is a temporary and is gone at once.
  session.releaseLock();
  EXPECT_NO_THROW(
      CatalogLock(path, CatalogLock::IfMissing::LeaveMissing, std::chrono::milliseconds(0)));
}

// Each change gives back what it replaced, so that it can be put back.
TEST_F(SessionTest, ARemovalSaysWhatItRemovedAndWhereItWas) {
  // The middle disc has three films, so a removal there has neighbours on both sides and a wrong
  // index would show.
  const std::string path =
      catalogWith({{"А", "а1"}, {"Б", "б1"}, {"Б", "б2"}, {"Б", "б3"}, {"В", "в1"}});
  struct Case {
    const char* name;
    int disc, film;  // film -1: the disc itself
    const char* discName;
    std::optional<bool> asked;
    bool removed, discRemoved;
    int firstFilm;
    std::vector<std::string> films;
    std::vector<std::string> left;
  };
  // In the first case disc 1 is "Б" and its film 1 is "б2", so firstFilm is 1 and the disc stays.
  // Taking the only film of "В" takes the disc as well, so discRemoved is set although a film was
  // named.
  const Case cases[] = {
      {"a film among others",
       1,
       1,
       "Б",
       {},
       true,
       false,
       1,
       {"б2"},
       {"А", "а1", "Б", "б1", "б3", "В", "в1"}},
      {"the only film", 2, 0, "В", {}, true, true, 0, {"в1"}, {"А", "а1", "Б", "б1", "б2", "б3"}},
      {"a disc, answered No",
       1,
       -1,
       "Б",
       false,
       false,
       false,
       0,
       {},
       {"А", "а1", "Б", "б1", "б2", "б3", "В", "в1"}},
      {"a disc, answered Yes",
       1,
       -1,
       "Б",
       true,
       true,
       true,
       0,
       {"б1", "б2", "б3"},
       {"А", "а1", "В", "в1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing is saved, so opening the file again brings back what the case before removed.
    ASSERT_TRUE(session.open(path).ok());
    session.options().RemDiscCB = true;
    if (c.asked)
      ui.answers.push_back(*c.asked);
    Node* disc = session.catalog().tree().topLevel(c.disc);
    const Removal r = session.remove(c.film < 0 ? disc : disc->child(c.film));
    EXPECT_EQ(r.removed, c.removed);
    // An answer left in the queue would mean that the disc was dealt with without asking.
    EXPECT_TRUE(ui.answers.empty());
    EXPECT_EQ(titlesOf(session.catalog().tree()), c.left);
    if (!c.removed)
      continue;
    EXPECT_EQ(cp1251ToUtf8(r.discName), c.discName);
    EXPECT_EQ(r.discIndex, c.disc);
    EXPECT_EQ(r.discRemoved, c.discRemoved);
    EXPECT_EQ(r.firstFilm, c.firstFilm);
    // For a disc these are all its films in their order, which is what is needed to put them back
    // from firstFilm on.
    std::vector<std::string> films;
    for (const AviInfoData& f : r.films)
      films.push_back(cp1251ToUtf8(f.Title));
    EXPECT_EQ(films, c.films);
  }
}

TEST_F(SessionTest, AChangeGivesThePreviousRecordAndKeepsTheFilmOnItsDisc) {
  ASSERT_TRUE(session.open(catalogWith({{"Диск", "Старое"}})).ok());
  Node* film = session.catalog().tree().topLevel(0)->child(0);
  AviInfoData record = *film->record();
  record.Title = w("Новое");
  // This name is not taken over: the film stays under its node's disc, and the record is written
  // with that disc's name.
  record.DiscName = w("Другой диск");
  record.Quality = "TS";
  const Change c = session.change(film, record);
  ASSERT_TRUE(c.changed);
  EXPECT_EQ(cp1251ToUtf8(c.previous.Title), "Старое");
  // The catalog text gives the film no quality, so the previous record holds an empty one.
  EXPECT_EQ(c.previous.Quality, "");
  EXPECT_EQ(c.framesProblem, "");
  EXPECT_EQ(titlesOf(session.catalog().tree()), (std::vector<std::string>{"Диск", "Новое"}));
  EXPECT_EQ(cp1251ToUtf8(film->record()->DiscName), "Диск");
  EXPECT_EQ(film->record()->Quality, "TS");
  EXPECT_TRUE(session.hasUnsavedChanges());
  // A film needs a title.
  record.Title.clear();
  // An empty title and a missing node are both refused through the result, with no exception.
  EXPECT_FALSE(session.change(film, record).changed);
  EXPECT_FALSE(session.change(nullptr, record).changed);
}

TEST_F(SessionTest, SortAndOptionsGiveWhatTheyReplaced) {
  // Both discs and films start out of order, so the sort has to move something at each level; an
  // order already sorted would prove nothing.
  ASSERT_TRUE(session.open(catalogWith({{"Я", "я1"}, {"А", "а2"}, {"А", "а1"}})).ok());
  const TreeOrder loaded = orderOf(session.catalog().tree());
  const TreeOrder before = session.sort();
  EXPECT_EQ(before, loaded);
  EXPECT_NE(orderOf(session.catalog().tree()), loaded);
  EXPECT_EQ(titlesOf(session.catalog().tree()),
            (std::vector<std::string>{"А", "а1", "а2", "Я", "я1"}));

  Options wanted = session.options();
  // Flipping the option makes the two sets differ whatever the default is.
  wanted.EasyGenCB = !wanted.EasyGenCB;
  const Options original = session.options();
  EXPECT_EQ(session.setOptions(wanted), original);
  EXPECT_EQ(session.options(), wanted);
  // Each call returns the options it replaced, so passing them back undoes the change and yields
  // the set needed to redo it.
  EXPECT_EQ(session.setOptions(original), wanted);
}

TEST_F(SessionTest, FindsEveryNodeWhoseNameHoldsTheTextLetterCaseAside) {
  ASSERT_TRUE(
      session.open(catalogWith({{"Матрица", "Матрица"}, {"Прочее", "Перезагрузка матрицы"}})).ok());
  std::vector<std::string> found;
  for (const Node* n : session.findAll(w("МАТРИЦ")))
    found.push_back(cp1251ToUtf8(n->text()));
  // Matches come in tree order, discs and films alike: the disc, the film on it, then the film on
  // "Прочее", whose own name does not match.
  EXPECT_EQ(found, (std::vector<std::string>{"Матрица", "Матрица", "Перезагрузка матрицы"}));
  EXPECT_TRUE(session.findAll(w("нет такого")).empty());
  // An empty text finds nothing, although every name could be said to contain it.
  EXPECT_TRUE(session.findAll("").empty());
}

TEST_F(SessionTest, WritesEachReportAndSaysWhyOneCouldNotBeWritten) {
  ASSERT_TRUE(session.open(catalogWith({{"Диск", "Фильм"}})).ok());
  for (const auto& [kind, name] : {std::pair{ReportKind::Html, "r.htm"},
                                   {ReportKind::Text, "r.txt"},
                                   {ReportKind::CatalogTable, "r.csv"},
                                   {ReportKind::BrowsePage, "r.html"}}) {
    SCOPED_TRACE(name);
    // An empty string means success, so the file's content is checked apart from it.
    EXPECT_EQ(session.writeReport(kind, dir.path(name)), "");
    EXPECT_FALSE(readFile(dir.path(name)).empty());
  }
  // The folder does not exist, and the reason comes back as text for the caller to show.
  EXPECT_NE(session.writeReport(ReportKind::Html, dir.path("no/such/folder/r.htm")), "");
}

}  // namespace
}  // namespace kestrova

// The inverses the window's undo relies on: a removal put back and an order change moved
// back leave the catalog as it was, each film with its own record, and a redo (the verb
// again, by position) does what the first run did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/scripted_ui.h"
#include "session/catalog_session.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::ScriptedUi;
using test::w;

// Every node's text, and a film's record title and disc after it, in pre-order.
std::vector<std::string> dump(const CatalogTree& tree) {
  std::vector<std::string> out;
  for (const Node* n = tree.first(); n; n = n->next()) {
    std::string line = cp1251ToUtf8(n->text());
    if (const AviInfoData* r = n->record())
      line = "  " + line + " / " + cp1251ToUtf8(r->Title) + " @" + cp1251ToUtf8(r->DiscName);
    out.push_back(line);
  }
  return out;
}

class SessionUndoTest : public testing::Test {
 protected:
  void SetUp() override {
    for (auto [disc, title] :
         {std::pair{"А", "а1"}, {"Б", "б1"}, {"Б", "б2"}, {"Б", "б3"}, {"В", "в1"}}) {
      AviInfoData f;
      f.DiscName = w(disc);
      f.Title = w(title);
      f.Quality = "TS";
      session.catalog().CurrentData = f;
      session.catalog().AddToData(session.catalog().CurrentData);
    }
  }
  Node* at(int disc, int film = -1) {
    Node* d = session.catalog().tree().topLevel(disc);
    return film < 0 ? d : d->child(film);
  }

  ScriptedUi ui;
  CatalogSession session{ui};
};

TEST_F(SessionUndoTest, ARemovalPutBackLeavesTheCatalogAsItWas) {
  struct Case {
    const char* name;
    int disc, film;
  } const cases[] = {
      {"the first film of a disc", 1, 0},
      {"a film among others", 1, 1},
      {"the last film of a disc", 1, 2},
      {"the only film of the first disc", 0, 0},
      {"the only film of the last disc", 2, 0},
      {"a disc in the middle", 1, -1},
      {"the first disc", 0, -1},
  };
  const std::vector<std::string> whole = dump(session.catalog().tree());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Removal r = session.remove(at(c.disc, c.film), false);
    ASSERT_TRUE(r.removed);
    EXPECT_TRUE(ui.answers.empty());  // not asked, whatever RemDiscCB says
    const std::vector<std::string> without = dump(session.catalog().tree());
    ASSERT_NE(without, whole);
    Node* first = session.restore(r);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->record()->Title, r.films.front().Title);
    EXPECT_EQ(dump(session.catalog().tree()), whole);
  }
  EXPECT_EQ(session.restore(Removal{}), nullptr);
}

TEST_F(SessionUndoTest, RemovalsUndoneInTurnPutEveryFilmBack) {
  // Three removals, the second taking the disc that the first emptied half of.
  const std::vector<std::string> whole = dump(session.catalog().tree());
  std::vector<Removal> done;
  done.push_back(session.remove(at(1, 2), false));
  done.push_back(session.remove(at(1), false));
  done.push_back(session.remove(at(0, 0), false));
  EXPECT_EQ(dump(session.catalog().tree()), (std::vector<std::string>{"В", "  в1 / в1 @В"}));
  for (auto r = done.rbegin(); r != done.rend(); ++r)
    session.restore(*r);
  EXPECT_EQ(dump(session.catalog().tree()), whole);
}

TEST_F(SessionUndoTest, AnOrderChangeMovesBackAndAgainByPosition) {
  // Out of name order first: the discs backwards, and one disc's films too.
  session.undoReordering(Reordering{{2, 1, 0}, {{0}, {2, 1, 0}, {0}}});
  const std::vector<std::string> unsorted = dump(session.catalog().tree());
  EXPECT_EQ(unsorted.front(), "В");
  EXPECT_EQ(unsorted[3], "  б3 / б3 @Б");

  const TreeOrder before = session.sort();
  const Reordering moved = reorderingSince(before, session.catalog().tree());
  EXPECT_TRUE(moved.moved());
  const std::vector<std::string> sorted = dump(session.catalog().tree());
  EXPECT_EQ(sorted.front(), "А");

  // The nodes may be made anew in between (a removal undone): positions still hold.
  session.restore(session.remove(at(1, 1), false));
  session.undoReordering(moved);
  EXPECT_EQ(dump(session.catalog().tree()), unsorted);
  EXPECT_FALSE(
      reorderingSince(orderOf(session.catalog().tree()), session.catalog().tree()).moved());
}

}  // namespace
}  // namespace kestrova

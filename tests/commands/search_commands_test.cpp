/*
 * Checks the text search over the catalog tree, where each disc node comes before its films. One
 * command starts a search at the top of the tree, and the other goes on from the remembered
 * position that SearchNode() reports. A match moves both the selection and the position; a miss
 * clears the position but leaves the selection, so the second command then has nowhere to go on
 * from. The position must also be dropped when its node leaves the tree, since it is a plain
 * pointer to that node.
 */
#include "commands_fixture.h"

namespace kestrova::test {
namespace {

class SearchTest : public CommandsTest {
 protected:
  // Returns UTF-8 text, with "(none)" for a null result, so that a miss compares and prints like a
  // match.
  std::string found(const std::string& pattern, Node* start) {
    const Node* n = cmds.FindNodeByText(w(pattern), start);
    return n ? cp1251ToUtf8(n->text()) : "(none)";
  }
  void find(const std::string& pattern) { cmds.SearchButton1Click(w(pattern)); }
  void next(const std::string& pattern) { cmds.SearchButton2Click(w(pattern)); }
};

TEST_F(SearchTest, FindNodeByTextFoldsCaseAndMatchesAnywhere) {
  file("Диск", "МАТРИЦА");
  file("Диск", "ЁЛКИ");
  file("Диск", "Alien");
  struct Case {
    const char* pattern;
    const char* found;
  };
  // The fold covers "матрица" against "МАТРИЦА" but not ё against Ё, so "ёлки" misses "ЁЛКИ". An
  // empty pattern matches nothing, though it is a substring of every text.
  const Case cases[] = {
      {"матрица", "МАТРИЦА"}, {"Матрица", "МАТРИЦА"}, {"рица", "МАТРИЦА"},
      {"ALI", "Alien"},       {"lien", "Alien"},      {"ёлки", "(none)"},
      {"МАТРИЦА!", "(none)"}, {"", "(none)"},         {"диск", "Диск"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(found(c.pattern, cmds.tree().first()), c.found) << c.pattern;
  }
  EXPECT_EQ(found("Матрица", nullptr), "(none)");
  // The scan runs forward from the start node without wrapping: begun at the first film, it can't
  // reach the disc before it.
  EXPECT_EQ(found("Диск", cmds.tree().first()->next()), "(none)");
}

TEST_F(SearchTest, FindSelectsTheFirstMatchAndShowsIt) {
  file("Мультфильмы", "Шрек", "1");
  Node* matrix = file("Фантастика", "Матрица", "2");
  find("МАТР");
  EXPECT_EQ(cmds.tree().selected(), matrix);
  EXPECT_EQ(cmds.SearchNode(), matrix);
  EXPECT_EQ(cmds.form().file.FileSize, "2");  // the selection handling ran
}

TEST_F(SearchTest, NothingFoundLeavesTheSelectionAndForgetsThePosition) {
  Node* shrek = file("Мультфильмы", "Шрек");
  find("Шрек");
  find("Терминатор");
  EXPECT_EQ(cmds.tree().selected(), shrek);
  EXPECT_EQ(cmds.SearchNode(), nullptr);
  next("Шрек");  // without a position "Далее" does nothing
  EXPECT_EQ(cmds.SearchNode(), nullptr);
}

TEST_F(SearchTest, EmptyTextOrEmptyTreeDoesNothing) {
  find("x");
  EXPECT_EQ(cmds.tree().selected(), nullptr);
  // Disc and film share the text "x", so the result shows which is met first: the disc. The empty
  // searches after it must leave that position alone.
  Node* film = file("x", "x");
  find("x");
  find("");
  next("");
  EXPECT_EQ(cmds.SearchNode(), film->parent());
}

TEST_F(SearchTest, NextWrapsFromTheSecondNodeSoTheFirstDiscIsFoundOnlyByFind) {
  // "Матрица" is the disc (the first node) and one film further down.
  file("Матрица", "один");
  Node* second = file("Другие", "Матрица 2");
  find("матрица");
  EXPECT_EQ(selectedText(), "Матрица");
  next("матрица");
  EXPECT_EQ(cmds.tree().selected(), second);
  // Nothing follows "Матрица 2", so the scan restarts at "один" and comes back to the same film,
  // passing over the matching disc.
  next("матрица");  // wraps: starts after the first node
  EXPECT_EQ(cmds.tree().selected(), second);
}

TEST_F(SearchTest, NextAfterTheLastMatchWrapsToTheFirstMatchFromTheSecondNode) {
  file("Диски", "alpha");
  Node* a = file("Диски", "beta 1");
  Node* b = file("Ещё", "beta 2");
  find("BETA");
  EXPECT_EQ(cmds.tree().selected(), a);
  next("BETA");
  EXPECT_EQ(cmds.tree().selected(), b);
  next("BETA");
  EXPECT_EQ(cmds.tree().selected(), a);
}

TEST_F(SearchTest, OnlyTheFirstNodeMatches) {
  Node* disc = file("Уникальный", "фильм")->parent();
  file("Другой", "фильм");
  find("уник");
  EXPECT_EQ(cmds.tree().selected(), disc);
  next("уник");
  EXPECT_EQ(cmds.tree().selected(), disc);
  // The wrapped scan skips the disc, the sole match, so this counts as a miss and the next call
  // does nothing.
  EXPECT_EQ(cmds.SearchNode(), nullptr);
  next("уник");
  EXPECT_EQ(cmds.tree().selected(), disc);
}

TEST_F(SearchTest, NextUsesTheTextAsItIsNow) {
  file("Диск", "aaa");
  Node* b = file("Диск", "bbb");
  find("aaa");
  next("bbb");
  EXPECT_EQ(cmds.tree().selected(), b);
}

TEST_F(SearchTest, ThePositionIsForgottenWhenItsNodeLeavesTheTree) {
  struct Case {
    const char* name;
    void (*remove)(MainCommands&, Node* film);
    bool forgotten;
  };
  const Case cases[] = {
      {"the film deleted",
       [](MainCommands& c, Node* film) {
         c.tree().select(film);
         c.DelBtnClick();
       },
       true},
      {"its disc deleted",
       [](MainCommands& c, Node* film) { c.catalog().removeDisc(film->parent()); }, true},
      {"the tree emptied", [](MainCommands& c, Node*) { c.tree().clear(); }, true},
      {"another film deleted",
       [](MainCommands& c, Node* film) { c.catalog().removeFilm(film->parent()->firstChild()); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case files the same titles anew, so the tree is emptied first to keep nodes from the
    // previous case out.
    cmds.tree().clear();
    file("Диск", "другой");
    Node* film = file("Диск", "Искомый");
    file("Ещё", "фильм");
    find("искомый");
    ASSERT_EQ(cmds.SearchNode(), film);
    c.remove(cmds, film);
    EXPECT_EQ(cmds.SearchNode() == nullptr, c.forgotten);
    next("искомый");  // never touches a node that is gone
  }
}

TEST_F(SearchTest, OpeningAnotherCatalogForgetsThePosition) {
  file("Диск", "Фильм");
  find("фильм");
  ASSERT_NE(cmds.SearchNode(), nullptr);
  ui.catalogFiles = {dir.path("other.pkb")};
  ui.answers = {false};  // the unsaved film is not kept
  cmds.FileOpenBtnClick();
  EXPECT_EQ(cmds.SearchNode(), nullptr);
}

}  // namespace
}  // namespace kestrova::test

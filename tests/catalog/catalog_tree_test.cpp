/*
 * Checks CatalogTree through its public calls: the order of a walk, where the selection goes when
 * nodes are removed, sorting after a rename, and the lookup of top-level nodes by folded text. The
 * tests start from a small tree of two discs and three films, which the fixture builds anew for
 * each one. A counter driven by the change handler shows how often the tree reported a change of
 * selection.
 */
#include "catalog/catalog_tree.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrova {
namespace {

// d1(f1, f2), d2(f3)
struct SmallTree : ::testing::Test {
  CatalogTree tree;
  Node *d1, *f1, *f2, *d2, *f3;
  int changes = 0;
  void SetUp() override {
    d1 = tree.addTopLevel("d1");
    f1 = tree.addChild(d1, "f1");
    f2 = tree.addChild(d1, "f2");
    d2 = tree.addTopLevel("d2");
    f3 = tree.addChild(d2, "f3");
    // The handler goes in after the nodes, so the counter starts at 0 whether or not adding a node
    // calls it.
    tree.setChangeHandler([this] { ++changes; });
  }
};

TEST_F(SmallTree, PreOrderWalksBothWaysAndByPosition) {
  std::vector<Node*> expected{d1, f1, f2, d2, f3};
  std::vector<Node*> forward;
  for (Node* n = tree.first(); n; n = n->next())
    forward.push_back(n);
  EXPECT_EQ(forward, expected);
  std::vector<Node*> backward;
  // Inserting at the front turns the backward walk round, so one expected list serves both
  // directions.
  for (Node* n = tree.last(); n; n = n->previous())
    backward.insert(backward.begin(), n);
  EXPECT_EQ(backward, expected);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(tree.at(i), expected[i]);
  EXPECT_THROW(tree.at(5), std::out_of_range);
  EXPECT_EQ(tree.count(), 5u);
  EXPECT_EQ(f1->parent(), d1);
  EXPECT_EQ(d1->parent(), nullptr);
  EXPECT_TRUE(d1->hasChildren());
}

TEST_F(SmallTree, RemovingLastChildClearsFlagAndSelectsNeighbour) {
  tree.select(f3);
  EXPECT_EQ(changes, 1);
  tree.remove(f3);
  EXPECT_FALSE(d2->hasChildren());
  EXPECT_EQ(tree.selected(), d2);  // no sibling left: the parent
  EXPECT_EQ(changes, 2);
  tree.select(d1);
  // d1 takes f1 and f2 with it, which is why a single node is left below.
  tree.remove(d1);
  EXPECT_EQ(tree.selected(), d2);
  EXPECT_EQ(tree.count(), 1u);
  tree.remove(d2);
  EXPECT_EQ(tree.selected(), nullptr);
  EXPECT_EQ(tree.first(), nullptr);
}

TEST_F(SmallTree, RemovingUnselectedNodeKeepsSelectionQuiet) {
  tree.select(f1);
  tree.remove(f2);
  EXPECT_EQ(tree.selected(), f1);
  // The one change is the select call; removing f2 must not add a second.
  EXPECT_EQ(changes, 1);
}

TEST_F(SmallTree, NewTextResortsOnlyItsLevel) {
  tree.setText(f1, "z");  // f1 now sorts after f2
  EXPECT_EQ(d1->firstChild(), f2);
  EXPECT_EQ(d1->lastChild(), f1);
  EXPECT_EQ(tree.topLevel(0), d1);  // the top level did not move
  tree.setText(d1, "zz");
  EXPECT_EQ(tree.topLevel(0), d2);
  EXPECT_EQ(tree.at(2), d1);  // d2, f3, d1...
}

TEST_F(SmallTree, SameTextMovesNothing) {
  tree.setCollation([](std::string_view, std::string_view) { return 1; });  // would shuffle
  tree.setText(f2, "f2");
  EXPECT_EQ(d1->firstChild(), f1);
}

TEST_F(SmallTree, FoldedTopLevelIndexFollowsRenamesAndRemovals) {
  EXPECT_EQ(tree.firstTopLevelWithFoldedText("D1"), d1);
  tree.setText(d1, "x");
  // A rename has to drop the old key as well as add the new one.
  EXPECT_EQ(tree.firstTopLevelWithFoldedText("D1"), nullptr);
  EXPECT_EQ(tree.firstTopLevelWithFoldedText("X"), d1);
  tree.remove(d2);
  EXPECT_EQ(tree.firstTopLevelWithFoldedText("D2"), nullptr);
  tree.clear();
  EXPECT_EQ(tree.firstTopLevelWithFoldedText("X"), nullptr);
  EXPECT_EQ(tree.count(), 0u);
}

}  // namespace
}  // namespace kestrova

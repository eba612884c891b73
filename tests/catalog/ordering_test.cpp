/*
 * Checks the name comparison and the sorting of a catalog built on it. Catalogs are filled through
 * AddToData in a mixed order, sorted, and then read back as a list of node texts in walk order.
 * Beyond the order itself, the tests make sure that a film's record stays with its node and that
 * lookups still work after sorting.
 */
#include "catalog/ordering.h"

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

TEST(CompareNames, ByteOrder) {
  struct Case {
    std::string a, b;
    int expected;
  } cases[] = {
      {"Film 1", "Film 2", -1},
      {"Alien", "Aliens", -1},
      {"Zorro", "apple", -1},
      {w("Матрица"), w("матрица"), -1},
      {w("Ёлки"), w("Аватар"), -1},
      {w("9 рота"), w("10 лет"), 1},
      {"", "", 0},
      {"", "a", -1},
      {"same", "same", 0},
      {"Zorro", w("Аватар"), -1},
  };
  // Digits compare as characters, so "9 рота" comes after "10 лет", and capitals come before small
  // letters. Swapping the arguments must flip the sign, and equal texts give 0 both ways.
  for (const auto& c : cases) {
    EXPECT_EQ(CompareNames(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareNames(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

std::vector<std::string> texts(const CatalogTree& t) {
  std::vector<std::string> out;
  for (Node* n = t.first(); n; n = n->next())
    out.push_back(n->text());
  return out;
}

TEST(tSortTree, OrdersDiscsAndFilmsAndKeepsRecordsWithTheirNodes) {
  Catalog c;
  auto add = [&](std::string disc, std::string title, std::string size) {
    // The reset keeps fields of the film added before from leaking into this one.
    c.CurrentData = {};
    c.CurrentData.DiscName = disc;
    c.CurrentData.Title = title;
    c.CurrentData.FileSize = size;
    c.AddToData(c.CurrentData);
  };
  add("b", "Zorro", "1");
  add("b", "apple", "2");
  add("a", "Film 2", "3");
  add("a", "Film 1", "4");
  add("b", "Alien", "5");
  tSortTree(c.tree());
  EXPECT_EQ(texts(c.tree()),
            (std::vector<std::string>{"a", "Film 1", "Film 2", "b", "Alien", "Zorro", "apple"}));
  // Had sorting moved the texts without the records, the order above would still pass but title
  // and text would differ here.
  for (Node* n = c.tree().first(); n; n = n->next()) {
    if (n->record()) {
      EXPECT_EQ(n->record()->Title, n->text());
    }
  }
  // "apple" was added with size "2" and is now the third film of the second disc, behind the
  // capitals.
  EXPECT_EQ(c.tree().topLevel(1)->child(2)->record()->FileSize, "2");
  EXPECT_EQ(c.SearchNodeItem("B", NodeKind::Disc), c.tree().topLevel(1));
}

TEST(tSortTree, EmptyAndSingleTreesUnchanged) {
  Catalog c;
  tSortTree(c.tree());
  EXPECT_EQ(c.tree().count(), 0u);
  c.CurrentData.DiscName = "d";
  c.CurrentData.Title = "t";
  c.AddToData(c.CurrentData);
  tSortTree(c.tree());
  EXPECT_EQ(texts(c.tree()), (std::vector<std::string>{"d", "t"}));
}

TEST(SortDiscItems, RepairsNodesWhoseTextAndTitleDisagree) {
  Catalog c;
  c.CurrentData.DiscName = "d";
  for (std::string t : {"b", "a"}) {
    c.CurrentData.Title = t;
    c.AddToData(c.CurrentData);
  }
  Node* disc = c.tree().first();
  c.tree().setTextInPlace(disc->child(0), "x");  // node "x" holds record "b"
  // Both texts come out equal to the record titles, so "x" is gone and the records decide the
  // order.
  SortDiscItems(c.tree());
  EXPECT_EQ(disc->child(0)->text(), "a");
  EXPECT_EQ(disc->child(1)->text(), "b");
  EXPECT_EQ(disc->child(0)->record()->Title, "a");
}

TEST(tSortTree, SortsDiscsLargerThanTheOldBuffer) {
  Catalog c;
  c.CurrentData.DiscName = "big";
  // Titles are added from 9000 down to 1 and sort as text, so "10" comes before "9".
  for (int i = 9000; i > 0; --i) {
    c.CurrentData.Title = std::to_string(i);
    c.AddToData(c.CurrentData);
  }
  tSortTree(c.tree());
  Node* disc = c.tree().first();
  for (int i = 1; i < disc->childCount(); ++i) {
    ASSERT_LE(CompareNames(disc->child(i - 1)->text(), disc->child(i)->text()), 0);
  }
}

}  // namespace
}  // namespace kestrova

// The tree's indexes must answer what a pre-order walk answers, first match included,
// whatever was done to the tree before (filing, removing, renaming, re-recording, sorting),
// and whether they were built before those changes or after them.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/ordering.h"
#include "catalog/upper_case_rus.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

// The lookups as plain walks of the whole tree.
Node* walkForText(const Catalog& c, std::string_view name, bool disc) {
  const std::string folded = UpperCaseRus(name);
  for (Node* n = c.tree().first(); n; n = n->next()) {
    if ((n->parent() == nullptr) == disc && UpperCaseRus(n->text()) == folded)
      return n;
  }
  return nullptr;
}

Node* walkForFilm(const Catalog& c, const AviInfoData& f) {
  for (Node* n = c.tree().first(); n; n = n->next()) {
    if (n->record() && CompareData(*n->record(), f))
      return n;
  }
  return nullptr;
}

class RandomCatalogs {
 public:
  explicit RandomCatalogs(unsigned seed) : random_(seed) {}

  // Names that fold alike, differ only in letter case or in what the file would trim.
  const std::vector<std::string> names = {"Matrix",     "MATRIX",  "matrix",  w("Матрица"),
                                          w("МАТРИЦА"), w("ёлки"), w("ЁЛКИ"), "Alien",
                                          "Alien ",     "disc 1",  "DISC 1",  ""};
  const std::vector<std::string> texts = {"700 MB", "700 MB ", "1400 MB", "", " kbps", "kbps"};

  const std::string& pick(const std::vector<std::string>& from) {
    return from[number(from.size())];
  }
  std::size_t number(std::size_t below) {
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(random_);
  }
  AviInfoData film() {
    AviInfoData f;
    f.DiscName = pick(names);
    f.Title = pick(names);
    if (f.Title.empty())
      f.Title = "x";
    f.FileSize = pick(texts);
    f.AudioBitrate = pick(texts);
    f.Quality = number(2) ? "DVD Rip" : "TS";
    f.DiscType = number(2) ? "CD" : "DVD";  // not compared
    return f;
  }
  Node* anyNode(const Catalog& c, bool wantDisc) {
    std::vector<Node*> nodes;
    for (Node* n = c.tree().first(); n; n = n->next()) {
      if ((n->parent() == nullptr) == wantDisc)
        nodes.push_back(n);
    }
    return nodes.empty() ? nullptr : nodes[number(nodes.size())];
  }

 private:
  std::mt19937 random_;
};

TEST(TreeIndexes, AnswerWhatTheWalksAnswerOnThousandsOfRandomCatalogs) {
  RandomCatalogs r(20261215);
  for (int round = 0; round < 2000; ++round) {
    Catalog c;
    // The film indexes are built by the first lookup that needs them: in half the rounds
    // the tree first goes through changes that nothing looks up.
    const int quiet = r.number(2) ? static_cast<int>(r.number(40)) : 0;
    const int steps = 5 + static_cast<int>(r.number(40));
    for (int step = -quiet; step < steps; ++step) {
      CatalogTree& tree = c.tree();
      switch (r.number(10)) {
        case 0:
          if (Node* film = r.anyNode(c, false))
            c.removeFilm(film);
          break;
        case 1:
          if (Node* disc = r.anyNode(c, true))
            c.removeDisc(disc);
          break;
        case 2:
          if (Node* film = r.anyNode(c, false))
            tree.setText(film, r.film().Title);  // the text now differs from the record
          break;
        case 3:
          if (Node* film = r.anyNode(c, false))
            tree.setRecord(film, r.film());
          break;
        case 4:
          if (Node* disc = r.anyNode(c, true))
            tree.setTextInPlace(disc, r.pick(r.names));
          break;
        case 5:
          tSortTree(tree);
          break;
        case 6:
          if (r.number(8) == 0)
            tree.clear();
          break;
        default:
          c.CurrentData = r.film();
          c.AddToData(c.CurrentData);
      }
      for (int probe = 0; probe < 4 && step >= 0; ++probe) {
        const AviInfoData f = r.film();
        ASSERT_EQ(c.SearchDataItem(f), walkForFilm(c, f)) << "round " << round;
        ASSERT_EQ(c.SearchNodeItem(f.Title, NodeKind::Film), walkForText(c, f.Title, false));
        ASSERT_EQ(c.SearchNodeItem(f.DiscName, NodeKind::Disc), walkForText(c, f.DiscName, true));
      }
    }
  }
}

}  // namespace
}  // namespace kestrova

#pragma once

#include "catalog/catalog_tree.h"
#include "commands/main_commands.h"

namespace kestrova {

// Keeps the search position of "Далее" valid: when its node leaves the tree (deleted with
// its disc, or the whole tree emptied by a load) the position is forgotten.
class MainCommands::SearchNodeGuard : public TreeObserver {
 public:
  SearchNodeGuard(CatalogTree& tree, Node*& searchNode) : tree_(tree), searchNode_(searchNode) {
    tree_.addObserver(this);
  }
  ~SearchNodeGuard() override { tree_.removeObserver(this); }
  SearchNodeGuard(const SearchNodeGuard&) = delete;
  SearchNodeGuard& operator=(const SearchNodeGuard&) = delete;

  void nodeAboutToBeRemoved(Node* node) override {
    for (Node* n = searchNode_; n; n = n->parent()) {
      if (n == node) {
        searchNode_ = nullptr;
        return;
      }
    }
  }
  void treeAboutToBeCleared() override { searchNode_ = nullptr; }

 private:
  CatalogTree& tree_;
  Node*& searchNode_;
};

}  // namespace kestrova

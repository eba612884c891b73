#include "catalog/ordering.h"

#include <algorithm>
#include <vector>

namespace kestrova {

int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb)
      return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

namespace {

// A film's node takes its record's title; most carry it already, and are left untouched.
void nameAfterTitle(CatalogTree& tree, Node* node) {
  const std::string_view title = node->record()->Title;
  if (node->text() != title)
    tree.setTextInPlace(node, std::string(title));
}

}  // namespace

void DiscsSort(CatalogTree& tree) {
  tree.sortLevel(
      nullptr, [](const Node& a, const Node& b) { return CompareNames(a.text(), b.text()) < 0; },
      true);
}

void SortDiscItems(CatalogTree& tree) {
  std::vector<AviInfoData> buffer;
  std::vector<Node*> taken;
  for (Node* n = tree.first(); n;) {
    Node* first = n->firstChild();
    if (!n->hasChildren() || !first || !first->record()) {
      n = n->next();
      continue;
    }
    buffer.clear();
    taken.clear();
    Node* m = first;
    bool inOrder = true;
    for (; m && m->record(); m = m->next()) {
      if (!taken.empty() && CompareNames(m->record()->Title, taken.back()->record()->Title) < 0)
        inOrder = false;
      taken.push_back(m);
    }
    // Records already in title order (as they are once the nodes are sorted and named after
    // them): the sort would give every node its own record back, so none is copied.
    if (inOrder) {
      for (auto node = taken.rbegin(); node != taken.rend(); ++node)
        nameAfterTitle(tree, *node);
      n = m;
      continue;
    }
    for (Node* node : taken)
      buffer.push_back(*node->record());
    const auto byTitle = [](const AviInfoData& a, const AviInfoData& b) {
      return CompareNames(a.Title, b.Title) < 0;
    };
    std::stable_sort(buffer.begin(), buffer.end(), byTitle);
    for (std::size_t i = taken.size(); i-- > 0;) {
      Node* node = taken[i];
      // Usually the node's own record comes back; the tree need not re-index that.
      if (*node->record() != buffer[i])
        tree.setRecord(node, std::move(buffer[i]));
      // Nodes do not move here: the ordering is laid over the tree's own order.
      nameAfterTitle(tree, node);
    }
    n = m;
  }
}

void tSortTree(CatalogTree& tree) {
  DiscsSort(tree);
  SortDiscItems(tree);
}

}  // namespace kestrova

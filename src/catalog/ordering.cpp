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
    for (; m && m->record(); m = m->next()) {
      taken.push_back(m);
      buffer.push_back(*m->record());
    }
    std::stable_sort(buffer.begin(), buffer.end(), [](const AviInfoData& a, const AviInfoData& b) {
      return CompareNames(a.Title, b.Title) < 0;
    });
    for (std::size_t i = taken.size(); i-- > 0;) {
      Node* node = taken[i];
      // Usually the node's own record comes back; the tree need not re-index that.
      if (*node->record() != buffer[i])
        tree.setRecord(node, std::move(buffer[i]));
      // Nodes do not move here: the ordering is laid over the tree's own order.
      tree.setTextInPlace(node, node->record()->Title);
    }
    n = m;
  }
}

void tSortTree(CatalogTree& tree) {
  DiscsSort(tree);
  SortDiscItems(tree);
}

}  // namespace kestrova

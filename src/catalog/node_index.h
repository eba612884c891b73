#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrova {

class Node;

// Nodes by a 64-bit key, any number to a key. The nodes of a whole tree go into a sorted
// array at once (a sort of plain pairs costs far less than a hash map entry per node);
// nodes added since sit in a small hash map and nodes removed since are blanked in the
// array, until those two grow large enough to be folded back into a new array.
class NodeIndex {
 public:
  using Entry = std::pair<std::uint64_t, Node*>;

  // Replaces everything with `entries`, in any order.
  void assign(std::vector<Entry> entries);
  void insert(std::uint64_t key, Node* node);
  void erase(std::uint64_t key, const Node* node);
  // Empties the index and gives its memory back.
  void clear();

  // Calls `visit(node)` for every node under `key`, in no particular order.
  template <typename Visit>
  void forEach(std::uint64_t key, Visit visit) const {
    for (auto it = lowerBound(key); it != sorted_.end() && it->first == key; ++it) {
      if (it->second)
        visit(it->second);
    }
    auto [it, end] = added_.equal_range(key);
    for (; it != end; ++it)
      visit(it->second);
  }

 private:
  std::vector<Entry>::const_iterator lowerBound(std::uint64_t key) const;
  void refoldIfWorthIt();

  std::vector<Entry> sorted_;
  std::unordered_multimap<std::uint64_t, Node*> added_;
  std::size_t blanked_ = 0;
};

}  // namespace kestrova

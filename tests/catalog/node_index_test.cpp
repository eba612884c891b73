// The index must answer as a plain multimap would, through bulk builds, additions,
// removals and the refolds that many of those bring.
#include "catalog/node_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace kestrova {
namespace {

// Sorted by address, because the order of nodes under one key is not part of what is compared. A
// node reported twice still shows, as the list gets longer.
std::vector<Node*> nodesOf(const NodeIndex& index, std::uint64_t key) {
  std::vector<Node*> found;
  index.forEach(key, [&](Node* n) { found.push_back(n); });
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<Node*> nodesOf(const std::multimap<std::uint64_t, Node*>& model, std::uint64_t key) {
  std::vector<Node*> found;
  auto [it, end] = model.equal_range(key);
  for (; it != end; ++it)
    found.push_back(it->second);
  std::sort(found.begin(), found.end());
  return found;
}

TEST(NodeIndex, AnswersAsAMultimapThroughBuildsChangesAndRefolds) {
  // The fixed seed repeats the same run, so a round and step printed by a failure can be reached
  // again.
  std::mt19937 random(20261215);
  auto number = [&](std::size_t below) {
    // The upper bound is inclusive, hence the minus one; below must not be 0, or it would wrap
    // round to the largest value.
    return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
  };
  // Distinct fake addresses: the index never looks through them.
  std::vector<char> storage(50000);
  auto node = [&](std::size_t i) { return reinterpret_cast<Node*>(&storage[i]); };
  for (int round = 0; round < 6; ++round) {
    // 8000 bulk entries give about 160 nodes to a key with 50 keys, and fewer than two with 5000.
    const std::size_t keys = round % 2 ? 50 : 5000;  // many or few nodes to a key
    NodeIndex index;
    std::multimap<std::uint64_t, Node*> model;
    std::vector<NodeIndex::Entry> bulk;
    for (std::size_t i = 0; i < 8000; ++i)
      bulk.emplace_back(number(keys), node(i));
    index.assign(bulk);
    model.insert(bulk.begin(), bulk.end());
    // Additions go on from node 8000, so no address is filed twice in a round.
    std::size_t next = bulk.size();
    for (int step = 0; step < 30000; ++step) {
      if (number(2) == 0 && next < storage.size()) {
        const std::uint64_t key = number(keys);
        index.insert(key, node(next));
        model.emplace(key, node(next++));
      } else {
        auto [first, end] = model.equal_range(number(keys));
        // A key with no nodes makes the step do nothing, which also keeps number() from being
        // called with 0.
        if (first != end) {
          auto it = std::next(first, static_cast<std::ptrdiff_t>(number(
                                         static_cast<std::size_t>(std::distance(first, end)))));
          // The index goes first: erasing from the model invalidates the iterator that holds the
          // key and node.
          index.erase(it->first, it->second);
          model.erase(it);
        }
      }
      if (step % 97 == 0) {
        const std::uint64_t key = number(keys);
        ASSERT_EQ(nodesOf(index, key), nodesOf(model, key))
            << "round " << round << " step " << step;
      }
    }
    // The final sweep covers the keys that the samples taken every 97 steps may have missed.
    for (std::uint64_t key = 0; key < keys; ++key)
      ASSERT_EQ(nodesOf(index, key), nodesOf(model, key)) << "round " << round;
    index.clear();
    EXPECT_TRUE(nodesOf(index, 0).empty());
  }
}

}  // namespace
}  // namespace kestrova

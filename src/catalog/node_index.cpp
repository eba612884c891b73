/*
 * Finds nodes by key in two stores: a sorted array searched by bisection and a hash map of later
 * additions. An erasure in the array only nulls the pointer, so the keys stay in order for
 * lowerBound. Once enough changes pile up, refoldIfWorthIt merges both stores and hands the result
 * to assign.
 */
#include "catalog/node_index.h"

#include <algorithm>

namespace kestrova {

std::vector<NodeIndex::Entry>::const_iterator NodeIndex::lowerBound(std::uint64_t key) const {
  return std::lower_bound(sorted_.begin(), sorted_.end(), key,
                          [](const Entry& e, std::uint64_t k) { return e.first < k; });
}

void NodeIndex::assign(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.first < b.first; });
  sorted_ = std::move(entries);
  // Swapping with a temporary releases the map's buckets as well as its entries.
  decltype(added_)().swap(added_);
  blanked_ = 0;
}

void NodeIndex::insert(std::uint64_t key, Node* node) {
  added_.emplace(key, node);
  refoldIfWorthIt();
}

// Several nodes may share a key, so the pointer decides which entry goes; a pair found in neither
// store changes nothing.
void NodeIndex::erase(std::uint64_t key, const Node* node) {
  auto [it, end] = added_.equal_range(key);
  for (; it != end; ++it) {
    if (it->second == node) {
      added_.erase(it);
      return;
    }
  }
  const auto first = lowerBound(key);
  for (auto at = sorted_.begin() + (first - sorted_.cbegin());
       at != sorted_.end() && at->first == key; ++at) {
    if (at->second == node) {
      at->second = nullptr;
      ++blanked_;
      refoldIfWorthIt();
      return;
    }
  }
}

void NodeIndex::clear() {
  decltype(sorted_)().swap(sorted_);
  decltype(added_)().swap(added_);
  blanked_ = 0;
}

void NodeIndex::refoldIfWorthIt() {
  // Lookups stay quick however the two grow; folding them back now and then keeps the
  // memory near that of the array alone, at a cost spread over the changes that made it.
  const std::size_t changes = added_.size() + blanked_;
  // With 8000 entries in the array the floor of 4096 changes decides; with 100000 it takes 25000.
  if (changes < 4096 || changes < sorted_.size() / 4)
    return;
  std::vector<Entry> entries;
  entries.reserve(sorted_.size() - blanked_ + added_.size());
  for (const Entry& e : sorted_) {
    if (e.second)
      entries.push_back(e);
  }
  entries.insert(entries.end(), added_.begin(), added_.end());
  assign(std::move(entries));
}

}  // namespace kestrova

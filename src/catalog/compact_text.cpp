/*
 * Gives CompactText its heap side: copies long texts into malloc blocks, frees them, and handles
 * appends and the assignments the header's inline path passes on.
 */
#include "catalog/compact_text.h"

#include <cstdlib>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace kestrova {

namespace {

char* heapCopy(std::string_view text) {
  // The object keeps the size in 32 bits.
  if (text.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("a film's text longer than 4 GiB");
  auto* p = static_cast<char*>(std::malloc(text.size() + 1));
  if (!p)
    throw std::bad_alloc();
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  return p;
}

}  // namespace

// Overwrites bytes_ without freeing, so the object must own no block here; heapCopy throws before
// bytes_ changes.
void CompactText::initHeap(std::string_view text) {
  char* p = heapCopy(text);
  const auto n = static_cast<std::uint32_t>(text.size());
  std::memcpy(bytes_, &p, sizeof p);
  std::memcpy(bytes_ + sizeof p, &n, sizeof n);
  bytes_[kInlineSize] = static_cast<char>(kHeapMark);
}

// Leaves the old pointer and mark in bytes_, so a caller that lives on must overwrite them.
void CompactText::release() noexcept {
  if (onHeap())
    std::free(const_cast<char*>(heapData()));
}

CompactText& CompactText::assignSlow(std::string_view text) {
  if (onHeap()) {
    // The text may lie inside this object's own heap block: copy before freeing it.
    CompactText copy(text);
    *this = std::move(copy);
  } else {
    init(text);
  }
  return *this;
}

CompactText& CompactText::append(std::string_view text) {
  if (text.empty())
    return *this;
  // Joined apart, so `text` may be a view of this object.
  std::string joined;
  joined.reserve(size() + text.size());
  joined.append(view()).append(text);
  return assign(joined);
}

std::ostream& operator<<(std::ostream& out, const CompactText& text) {
  return out << text.view();
}

}  // namespace kestrova

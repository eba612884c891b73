/*
 * Works out how a text will read after a save and a reload, so that values can be compared and
 * hashed in that form. Texts are trimmed first and their remaining bytes mapped by storedByte; the
 * title functions send the title through titleView before that.
 */
#include "catalog/stored_text.h"

#include <algorithm>

namespace kestrova {
namespace {

// A title that reads back as "?": blank through and through, but not empty.
std::string_view titleView(std::string_view title) {
  // A title of two blanks gives "?", while an empty one stays empty.
  const std::string_view kept = trimmedAsRead(title);
  return kept.empty() && !title.empty() ? kBlankTitleAsStored : kept;
}

}  // namespace

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmedAsRead(std::string_view text) {
  while (!text.empty() && droppedAtEnds(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && droppedAtEnds(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string storedText(std::string_view text) {
  std::string out(trimmedAsRead(text));
  std::transform(out.begin(), out.end(), out.begin(), storedByte);
  return out;
}

std::string storedTitle(std::string_view title) {
  return storedText(titleView(title));
}

bool storedEquals(std::string_view a, std::string_view b) {
  return std::ranges::equal(trimmedAsRead(a), trimmedAsRead(b),
                            [](char x, char y) { return storedByte(x) == storedByte(y); });
}

bool storedTitlesEqual(std::string_view a, std::string_view b) {
  return storedEquals(titleView(a), titleView(b));
}

// Hashes the same trimmed and mapped bytes that storedEquals compares, so texts equal there get
// equal hashes under one seed.
std::uint64_t storedHash(std::string_view text, std::uint64_t seed) {
  std::uint64_t h = seed ^ 14695981039346656037ull;  // FNV-1a
  for (char c : trimmedAsRead(text)) {
    h ^= static_cast<unsigned char>(storedByte(c));
    h *= 1099511628211ull;
  }
  // The length ends the text, so that fields cannot slide into each other.
  h ^= trimmedAsRead(text).size() + 0x9e3779b97f4a7c15ull;
  return h * 1099511628211ull;
}

std::uint64_t storedTitleHash(std::string_view title, std::uint64_t seed) {
  return storedHash(titleView(title), seed);
}

}  // namespace kestrova

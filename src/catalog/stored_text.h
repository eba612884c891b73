#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// How a film's text comes back from the catalog file. The writer puts a blank in place of
// every zero byte and line break (either would cut the film's lines apart), and the reader
// drops blanks and control bytes at both ends of a value. A title that is blank through and
// through is written as "?", since an empty title would end the list of films.

inline char storedByte(char c) {
  return c == '\0' || c == '\r' || c == '\n' ? ' ' : c;
}

inline bool droppedAtEnds(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

inline constexpr std::string_view kBlankTitleAsStored = "?";

// The part of `text` that the reader keeps (the writer's blanks fall in this class too).
std::string_view trimmedAsRead(std::string_view text);
// The value as a reload gives it back.
std::string storedText(std::string_view text);
std::string storedTitle(std::string_view title);
// Whether two texts read back alike, without building them.
bool storedEquals(std::string_view a, std::string_view b);
bool storedTitlesEqual(std::string_view a, std::string_view b);
// A hash of storedText(text), mixed into `seed`.
std::uint64_t storedHash(std::string_view text, std::uint64_t seed);
std::uint64_t storedTitleHash(std::string_view title, std::uint64_t seed);

}  // namespace kestrova

#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

// The line rules of the catalog text, shared by its readers: lines end at CR or LF; blanks
// and control bytes (0x00–0x20) around keys, values and section names do not count.

namespace kestrova::text_lines {

inline bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

inline const char* skipBlanks(const char* p, const char* end) {
  while (p < end && isBlank(*p))
    ++p;
  return p;
}

inline void trim(const char*& begin, const char*& end) {
  while (begin < end && isBlank(*begin))
    ++begin;
  while (end > begin && isBlank(end[-1]))
    --end;
}

// The first CR or LF at or after `p`, or `end`. Eight bytes at a time where it can: a
// byte below 0x0E is rare inside a line, so most words are passed over whole.
inline const char* lineEnd(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      // The high bit of a byte below 0x0E; the lowest one marked is always a true one.
      const std::uint64_t below = (word - kOnes * 0x0E) & ~word & kHighs;
      if (below == 0) {
        p += 8;
        continue;
      }
      p += std::countr_zero(below) / 8;
      if (*p == '\r' || *p == '\n')
        return p;
      ++p;
    }
  }
  while (p < end && *p != '\r' && *p != '\n')
    ++p;
  return p;
}

// The value of a section name written as a plain decimal number without leading zeros,
// as film sections are; false for any other name.
inline bool plainNumber(std::string_view name, std::uint32_t& value) {
  if (name.empty() || name.size() > 9 || (name[0] == '0' && name.size() > 1))
    return false;
  value = 0;
  for (char c : name) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return true;
}

}  // namespace kestrova::text_lines

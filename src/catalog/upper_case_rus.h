#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The case fold of every lookup by name: Latin a–z and Cyrillic а–я (Windows-1251) to
// capitals. ё and the other letters of 0x80–0xBF stay as they are.
std::string UpperCaseRus(std::string_view text);

inline char upperCaseRusByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  if ((b >= 0x61 && b <= 0x7A) || b >= 0xE0)
    return static_cast<char>(b - 0x20);
  return c;
}

}  // namespace kestrova

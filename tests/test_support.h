#pragma once

#include <string>
#include <string_view>

#include "text/cp1251.h"

namespace kestrova::test {

// Windows-1251 bytes of a UTF-8 literal, so tests can be written in readable Russian.
inline std::string w(std::string_view utf8) {
  return utf8ToCp1251(utf8);
}

}  // namespace kestrova::test

#pragma once

#include <string>
#include <string_view>

#include "text/utf8.h"  // isValidUtf8, which callers of the conversions check with

namespace kestrova {

// The catalog keeps every text as Windows-1251 bytes; these convert at the edges
// (terminal, window, file names), which speak UTF-8.

// Each byte to its Unicode character. The one byte the code page leaves undefined,
// 0x98, becomes U+0098; a zero byte becomes U+0000.
std::string cp1251ToUtf8(std::string_view cp1251);

// Each UTF-8 character to its Windows-1251 byte; a character the code page lacks,
// and every byte of invalid UTF-8, becomes `replacement`.
std::string utf8ToCp1251(std::string_view utf8, char replacement = '?');

}  // namespace kestrova

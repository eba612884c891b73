#pragma once

#include <string>
#include <string_view>

namespace kestrova::cli {

// Text for the terminal: bytes that are not UTF-8 shown as U+FFFD and control characters
// (C0, DEL, C1) as "?", so that no file name, film text or argument can drive the terminal.
std::string terminalText(std::string_view utf8);

// The same for a catalog text (Windows-1251, whose 0x98 decodes to the C1 control U+0098).
std::string printable(std::string_view cp1251);

}  // namespace kestrova::cli

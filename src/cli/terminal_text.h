#pragma once

#include <string>
#include <string_view>

namespace kestrova::cli {

// Text for the terminal: bytes that are not UTF-8 shown as U+FFFD and control characters
// (C0, DEL, C1) as "?", so that no file name, film text or argument can drive the terminal.
std::string terminalText(std::string_view utf8);

// A text of many lines for the terminal: each line as terminalText makes it, ending in LF
// (a CR LF line end becomes LF; any other CR is a control character like the rest).
std::string terminalLines(std::string_view utf8);

// The same for a catalog text (Windows-1251, whose 0x98 decodes to the C1 control U+0098).
std::string printable(std::string_view cp1251);

}  // namespace kestrova::cli

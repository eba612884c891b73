#pragma once

#include <string>
#include <string_view>

namespace kestrova::cli {

// The bytes `report CATALOG -` writes to standard output for the text report or the HTML
// page, which are Windows-1251 files: in UTF-8, the terminal's encoding, the page's charset
// declaration saying so; or, when `raw`, the file's own bytes unchanged.
std::string reportForStandardOutput(std::string_view fileBytes, bool html, bool raw);

}  // namespace kestrova::cli

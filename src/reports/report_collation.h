#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The brief text report's order when the front end gives none: letters compared without
// regard to case (UpperCaseRus, and ё with Ё), Latin before Cyrillic, Ё between Е and Ж;
// "alpha" < "Beta" < "Zorro" < "Ёлка" < "Жук".
int compareReportLines(std::string_view a, std::string_view b);

// The key that compareReportLines compares byte for byte; sorting by these keys gives the
// same order without folding on every comparison.
std::string reportSortKey(std::string_view line);

}  // namespace kestrova

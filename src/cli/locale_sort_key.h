#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "reports/reports.h"

namespace kestrova::cli {

// The brief text report's order in the named locale ("" for the environment's): the line
// decoded from Windows-1251, put in small letters by the locale and transformed by its
// collation. Empty when the system has no such locale.
ReportSortKey localeSortKey(const std::string& localeName);

// The order of the user's locale (LC_ALL, else LC_COLLATE, else LANG). When that locale
// orders by code point ("C", "POSIX", "C.UTF-8", which would put ё after я) or the system
// lacks it, an empty key: the report then keeps its own case-insensitive order.
ReportSortKey userLocaleSortKey();

// Writes `value` at `out` (at most kMaxEncodedValue bytes) and returns the end, so that
// the bytes of a sequence of values compare as the values do, one by one: the longer
// forms of larger values start with larger bytes.
inline constexpr std::size_t kMaxEncodedValue = 5;
char* encodeOrderedValue(char* out, std::uint32_t value);

}  // namespace kestrova::cli

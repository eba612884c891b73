#pragma once

#include <string>

#include "catalog/catalog_tree.h"

namespace kestrova {

inline constexpr std::string_view kCsvReportExtension = ".csv";

// The catalog as a CSV file for spreadsheets (RFC 4180): UTF-8 with a byte-order mark, CR LF
// after every record, a header row of the fields' Russian names, then one row per film in
// tree order with its disc's name (as the tree shows it) and the film's disc type. A field
// holding a comma, a double quote, CR or LF is quoted, its quotes doubled. A text that a
// spreadsheet would take for a formula (it begins with = + - @, TAB or CR and is not a
// number) gets a leading apostrophe.
std::string csvReport(const CatalogTree& tree);

}  // namespace kestrova

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catalog/catalog_tree.h"

namespace kestrova {

// Compares two lines of the brief text report: negative, zero or positive. Without one,
// the lines take the one order of both front ends (caseInsensitiveSortKey, text/collation.h).
using ReportCollation = TextCollation;

// Turns a line of the brief text report into a key; the lines are put in the order of
// their keys' bytes. One key per line costs far less than a locale's comparison per
// pair of lines, which a sort makes millions of times.
using ReportSortKey = std::function<std::string(std::string_view)>;

// The text report's bytes (Windows-1251, CR LF after every line). Brief lines that
// compare equal keep the tree's order; an empty collation or key is the user's locale's
// case-insensitive order (ICU).
std::string textReport(const CatalogTree& tree, bool brief, const ReportCollation& collation = {});
std::string textReport(const CatalogTree& tree, bool brief, const ReportSortKey& sortKey);
// The HTML page's bytes (Windows-1251, CR LF after every line), texts escaped.
std::string htmlReport(const CatalogTree& tree, bool brief);

}  // namespace kestrova

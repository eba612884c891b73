#pragma once

#include <string>

#include "catalog/catalog_tree.h"

namespace kestrova {

// Compares two lines of the brief text report: negative, zero or positive. The front end
// gives a locale-aware, case-insensitive one; the core's default folds case itself.
using ReportCollation = TextCollation;

// The text report's bytes (Windows-1251, CR LF after every line).
std::string textReport(const CatalogTree& tree, bool brief, const ReportCollation& collation = {});
// The HTML page's bytes (Windows-1251, CR LF after every line), texts escaped.
std::string htmlReport(const CatalogTree& tree, bool brief);

}  // namespace kestrova

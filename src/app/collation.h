#pragma once

#include "catalog/catalog_tree.h"

namespace kestrova {

// The tree's own order: the user's locale, letter case significant (capitals and small
// letters are still told apart, as the window's tree always did).
TextCollation makeTreeCollation();
// The brief text report's order: the user's locale, letter case ignored.
TextCollation makeReportCollation();

}  // namespace kestrova

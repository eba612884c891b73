#pragma once

#include <string_view>

#include "catalog/catalog_tree.h"

namespace kestrova {

// Byte-wise three-way comparison of two Windows-1251 texts: -1, 0 or +1. No case is
// folded, so digits and Latin come before Cyrillic and capitals before small letters.
int CompareNames(std::string_view a, std::string_view b);

// Orders the top level and, below it, the children of every node, by CompareNames.
void DiscsSort(CatalogTree& tree);
// Re-sorts each disc's film records by title and writes them back into its film nodes
// from the last to the first. After DiscsSort every node gets its own record back; it only
// changes a tree whose film texts and titles disagree.
void SortDiscItems(CatalogTree& tree);
// The name order of the whole catalog: DiscsSort, then SortDiscItems.
void tSortTree(CatalogTree& tree);

}  // namespace kestrova

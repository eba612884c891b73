#pragma once

#include <ostream>

#include "catalog/catalog_tree.h"
#include "catalog/options.h"

namespace kestrova {

// The whole catalog as one JSON object, the same under every locale: its options by name,
// then every disc with its films, each film's fields under their JSON names (UTF-8). No
// line end after it.
void writeCatalogJson(const CatalogTree& tree, const Options& options, std::ostream& out);

}  // namespace kestrova

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catalog/catalog_tree.h"
#include "catalog/options.h"

namespace kestrova {

// The catalog text: "[Общие]" with the five options, then one numbered section of
// thirteen keys per film in tree order, every line ending in CR LF. A zero byte, CR or
// LF inside a value is written as a blank so that every film reads back as saved.
std::string CatalogText(const CatalogTree& tree, const Options& options);

// The same text in pieces of some tens of kilobytes, handed to `sink` in order, so that
// it can go straight into the compressor.
void WriteCatalogText(const CatalogTree& tree, const Options& options,
                      const std::function<void(std::string_view)>& sink);

}  // namespace kestrova

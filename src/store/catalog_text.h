#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "catalog/catalog_tree.h"
#include "catalog/options.h"

namespace kestrova {

// The catalog text: "[Общие]" with the options, then one numbered section per film in
// tree order with a key for each film field (those written only when set left out when
// empty), every line ending in CR LF. A zero byte, CR or LF inside a value is written as a
// blank so that every film reads back as saved. What the file held that this program does
// not read (the tree's kept sections, each film's kept lines) goes back where it stood.
std::string CatalogText(const CatalogTree& tree, const Options& options);

// The same text in pieces of some tens of kilobytes, handed to `sink` in order, so that
// it can go straight into the compressor.
void WriteCatalogText(const CatalogTree& tree, const Options& options,
                      const std::function<void(std::string_view)>& sink);

}  // namespace kestrova

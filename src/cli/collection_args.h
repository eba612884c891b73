#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli_io.h"

namespace kestrova::cli {

// The command line of the whole-catalog views: [--json] CATALOG.
struct CollectionArgs {
  std::string catalog;
  bool json = false;
};

// The arguments, or nullopt having told the user what is wrong with them.
std::optional<CollectionArgs> parseCollectionArgs(const Args& args, std::string_view command,
                                                  CliIo& io);

}  // namespace kestrova::cli

/*
 * Reads a command line of one catalog path and an optional --json in a single pass, and checks the
 * number of paths only after it, so an unknown option is reported first.
 */
#include "collection_args.h"

#include <vector>

#include "catalog_cli.h"

namespace kestrova::cli {

std::optional<CollectionArgs> parseCollectionArgs(const Args& args, std::string_view command,
                                                  CliIo& io) {
  CollectionArgs parsed;
  std::vector<std::string> paths;
  bool optionsEnded = false;
  for (const auto& a : args) {
    if (!optionsEnded && a == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && a == "--json") {
      parsed.json = true;
    } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
      fail(io, std::string(command) + ": неизвестный ключ «" + a + "»", kExitUsage);
      return std::nullopt;
    } else {
      // A lone "-" is too short for the option test and lands here, as does everything after the
      // first "--", even a second "--" or "--json".
      paths.push_back(a);
    }
  }
  if (paths.size() != 1) {
    fail(io,
         std::string(command) + ": нужен ровно один каталог: kestrova-cli " + std::string(command) +
             " [--json] КАТАЛОГ",
         kExitUsage);
    return std::nullopt;
  }
  parsed.catalog = paths[0];
  return parsed;
}

}  // namespace kestrova::cli

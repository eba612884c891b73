#include "catalog/ordering.h"
#include "catalog_cli.h"

namespace kestrova::cli {

int runSort(const ParsedArgs& parsed, CliIo& io) {
  const Args& args = parsed.names;
  if (args.size() != 1)
    return usageError(io, "нужен один каталог");
  OpenCatalog open;
  if (const int status = lockCatalog(args[0], open, io, CatalogLock::IfMissing::LeaveMissing);
      status != kExitOk)
    return status;
  if (const int status = loadCatalog(args[0], open, io); status != kExitOk)
    return status;
  if (const int status = refuseToReplaceUnread(args[0], open, io); status != kExitOk)
    return status;
  tSortTree(open.catalog.tree());
  if (saveCatalog(args[0], open, io) != kExitOk)
    return kExitFailure;
  const CatalogTree& tree = open.catalog.tree();
  const auto discs = static_cast<std::size_t>(tree.topLevelCount());
  io.out << "Каталог «" << args[0] << "» упорядочен по названиям: дисков " << discs << ", фильмов "
         << tree.count() - discs << "\n";
  return finish(open);
}

}  // namespace kestrova::cli

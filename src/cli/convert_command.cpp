#include "catalog_cli.h"
#include "store/catalog_detect.h"
#include "store/catalog_paths.h"

namespace kestrova::cli {

int runConvert(const ParsedArgs& parsed, CliIo& io) {
  const Args& args = parsed.names;
  if (args.size() != 2)
    return usageError(io, "нужны два пути");
  OpenCatalog open;
  // The target is the catalog that changes; the source is only read.
  if (const int status = lockCatalog(args[1], open, io, CatalogLock::IfMissing::Create);
      status != kExitOk)
    return status;
  if (const int status = loadCatalog(args[0], open, io); status != kExitOk)
    return status;
  // A compressed catalog of another name (a backup) is written as it is, with no twin.
  bool twin = !hasExtension(args[1], "pkb");
  try {
    twin = twin && !isPackedCatalog(args[1]);
  } catch (const StoreError&) {
    // the save says why it cannot use the file
  }
  if (saveCatalog(args[1], open, io) != kExitOk)
    return kExitFailure;
  io.out << "Каталог «" << args[0] << "» записан в «" << args[1] << "»";
  if (twin)
    io.out << " и в «" << PkbFileName(args[1]) << "»";
  io.out << "\n";
  return finish(open);
}

}  // namespace kestrova::cli

#include "catalog_cli.h"
#include "store/catalog_detect.h"
#include "store/catalog_paths.h"
#include "terminal_ui.h"

namespace kestrova::cli {

int runConvert(const ParsedArgs& parsed, CliIo& io) {
  const Args& args = parsed.names;
  if (args.size() != 2)
    return usageError(io, "нужны два пути");
  // The target is the catalog that changes; the source is only read.
  std::unique_ptr<CatalogLock> lock;
  try {
    lock = lockCatalogFile(args[1], io, CatalogLock::IfMissing::Create);
  } catch (const StoreError& e) {
    return fail(io, std::string(e.what()) + "; каталог не изменён");
  }
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (const int status = openForReading(args[0], session, io); status != kExitOk)
    return status;
  // A compressed catalog of another name (a backup) is written as it is, with no twin.
  bool twin = !hasExtension(args[1], "pkb");
  try {
    twin = twin && !isPackedCatalog(args[1]);
  } catch (const StoreError&) {
    // the save says why it cannot use the file
  }
  if (saveCatalogAs(args[1], session, lock.get(), io) != kExitOk)
    return kExitFailure;
  io.out << "Каталог «" << args[0] << "» записан в «" << args[1] << "»";
  if (twin)
    io.out << " и в «" << PkbFileName(args[1]) << "»";
  io.out << "\n";
  return finish(session);
}

}  // namespace kestrova::cli

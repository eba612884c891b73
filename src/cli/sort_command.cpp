/*
 * Sorts a catalog by name, saves it and reports its totals; the report comes after the save, so a
 * failed save never prints it.
 */
#include "catalog_cli.h"
#include "terminal_ui.h"

namespace kestrova::cli {

int runSort(const ParsedArgs& parsed, CliIo& io) {
  const Args& args = parsed.names;
  if (args.size() != 1)
    return usageError(io, "нужен один каталог");
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (const int status =
          openForChange(args[0], session, io,
                        {CatalogLock::IfMissing::LeaveMissing, PartialCatalog::KeepIfAnyFilm});
      status != kExitOk)
    return status;
  session.sort();
  if (saveChanges(session, io) != kExitOk)
    return kExitFailure;
  const CatalogTree& tree = session.catalog().tree();
  // Discs are the top-level nodes and the rest are films: 13 nodes with 3 at the top give 10
  // films.
  const auto discs = static_cast<std::size_t>(tree.topLevelCount());
  io.out << "Каталог «" << args[0] << "» упорядочен по названиям: дисков " << discs << ", фильмов "
         << tree.count() - discs << "\n";
  return finish(session);
}

}  // namespace kestrova::cli

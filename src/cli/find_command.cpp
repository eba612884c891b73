#include "catalog_cli.h"
#include "cli_io.h"
#include "commands/main_commands.h"
#include "terminal_ui.h"
#include "text/cp1251.h"

// kestrova-cli find CATALOG TEXT: the search dialog's "Искать" and "Далее" run to the end of
// the tree, every hit on a line. Exit statuses as grep's: 0 found, 1 nothing, 2 error.

namespace kestrova::cli {
namespace {

constexpr int kFindNoMatch = 1;
constexpr int kFindError = 2;

}  // namespace

int runFind(const ParsedArgs& parsed, CliIo& io) {
  static_assert(kFindError == kExitUsage);
  const Args& args = parsed.names;
  if (args.size() != 2)
    return usageError(io, "нужны КАТАЛОГ и ТЕКСТ");
  if (!isValidUtf8(args[1]))
    return fail(io, "текст поиска не в кодировке UTF-8", kFindError);
  const std::string pattern = utf8ToCp1251(args[1]);
  if (pattern.empty())
    return fail(io, "пустой текст поиска", kFindError);

  OpenCatalog open;
  if (loadCatalog(args[0], open, io) != kExitOk)
    return kFindError;

  // The search itself is the dialog's, run over the catalog just read.
  TerminalUi ui(io, false);
  const MainCommands search(ui);
  int hits = 0;
  for (Node* n = search.FindNodeByText(pattern, open.catalog.tree().first()); n;
       n = search.FindNodeByText(pattern, n->next())) {
    if (const Node* disc = n->parent())
      io.out << printable(disc->text()) << " / ";
    io.out << printable(n->text()) << "\n";
    ++hits;
  }
  if (finish(open) != kExitOk)
    return kFindError;
  return hits > 0 ? kExitOk : kFindNoMatch;
}

}  // namespace kestrova::cli

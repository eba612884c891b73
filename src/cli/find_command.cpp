#include "catalog_cli.h"
#include "cli_io.h"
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

  // The search itself is the session's, the search dialog's rule.
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (openForReading(args[0], session, io) != kExitOk)
    return kFindError;
  const std::vector<Node*> hits = session.findAll(pattern);
  for (const Node* n : hits) {
    if (const Node* disc = n->parent())
      io.out << printable(disc->text()) << " / ";
    io.out << printable(n->text()) << "\n";
  }
  if (finish(session) != kExitOk)
    return kFindError;
  return hits.empty() ? kFindNoMatch : kExitOk;
}

}  // namespace kestrova::cli

#include <exception>

#include "cli_io.h"
#include "commands/main_commands.h"
#include "scan_terminal_ui.h"
#include "store/catalog_store.h"
#include "text/cp1251.h"

// kestrova-cli find CATALOG TEXT: the search dialog's "Искать" and "Далее" run to the end of
// the tree, every hit on a line. Exit statuses as grep's: 0 found, 1 nothing, 2 error.

namespace kestrova::cli {
namespace {

constexpr int kFindNoMatch = 1;
constexpr int kFindError = 2;

}  // namespace

int runFind(const Args& args, CliIo& io) {
  if (args.size() != 2) {
    io.err << "Использование: kestrova-cli find КАТАЛОГ ТЕКСТ\n";
    return kFindError;
  }
  const std::string& catalogPath = args[0];
  const std::string pattern = utf8ToCp1251(args[1]);
  if (pattern.empty()) {
    io.err << "kestrova-cli find: пустой текст поиска\n";
    return kFindError;
  }

  ScanTerminalUi ui(io, false);
  MainCommands commands(ui);
  if (!fileExists(catalogPath)) {
    io.err << "kestrova-cli find: нет файла каталога «" << catalogPath << "»\n";
    return kFindError;
  }
  try {
    CatalogStore store;
    const LoadResult loaded = store.LoadData(catalogPath, commands.catalog(), commands.options());
    if (loaded.partial) {
      io.err << "kestrova-cli find: каталог прочитан не полностью: " << loaded.problem << "\n";
    }
  } catch (const StoreError& e) {
    io.err << "kestrova-cli find: " << e.what() << "\n";
    return kFindError;
  }

  int hits = 0;
  for (Node* n = commands.FindNodeByText(pattern, commands.tree().first()); n;
       n = commands.FindNodeByText(pattern, n->next())) {
    if (Node* disc = n->parent())
      io.out << cp1251ToUtf8(disc->text()) << " / ";
    io.out << cp1251ToUtf8(n->text()) << "\n";
    ++hits;
  }
  return hits > 0 ? kExitOk : kFindNoMatch;
}

}  // namespace kestrova::cli

#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "argument_check.h"
#include "catalog/catalog.h"
#include "catalog/options.h"
#include "cli_io.h"
#include "store/catalog_lock.h"
#include "store/catalog_store.h"
#include "terminal_text.h"

namespace kestrova::cli {

// What the catalog subcommands share: loading and saving with the user told of every
// failure, warning and backup, and the names of the five options.

struct OptionName {
  std::string_view name;   // as on the command line and in JSON: "AutoSaveCB" …
  std::string_view label;  // the options dialog's wording
  bool Options::*option;
};
// In the order the catalog file keeps them.
const std::array<OptionName, 5>& optionNames();

// What a subcommand that reads one catalog says when it is given none or more.
inline constexpr std::string_view kOneCatalog = "нужен ровно один каталог";

// One catalog opened from the command line.
struct OpenCatalog {
  Catalog catalog;
  Options options;
  CatalogStore store;
  bool partial = false;               // read only in part: the command ends with kExitFailure
  std::unique_ptr<CatalogLock> lock;  // held from before the load until the command ends
};

// Takes the lock of the catalog at `path` for a command that changes it: no other writer
// comes between its load and its save. Waits a few seconds for another writer, saying so
// on the terminal. Returns kExitOk or kExitFailure having told the user why.
int lockCatalog(const std::string& path, OpenCatalog& open, CliIo& io,
                CatalogLock::IfMissing ifMissing);
// The same for commands that keep their lock elsewhere.
std::unique_ptr<CatalogLock> lockCatalogFile(const std::string& path, CliIo& io,
                                             CatalogLock::IfMissing ifMissing);

// Loads `path`; a missing file is an error. Returns kExitOk or the exit status, having
// told the user why.
int loadCatalog(const std::string& path, OpenCatalog& open, CliIo& io);
// Saves to `path`, naming the backups it kept. Returns kExitOk or kExitFailure.
int saveCatalog(const std::string& path, OpenCatalog& open, CliIo& io);
// Before a save over the catalog just loaded: a file read in part from which not one
// film came is most likely no catalog at all (a mistyped name), and an empty catalog in
// its place would help no one. Returns kExitFailure having said so, or kExitOk.
int refuseToReplaceUnread(const std::string& path, const OpenCatalog& open, CliIo& io);
// kExitFailure when the catalog was read only in part, kExitOk otherwise.
int finish(const OpenCatalog& open);

}  // namespace kestrova::cli

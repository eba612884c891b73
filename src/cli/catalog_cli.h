#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "argument_check.h"
#include "catalog/catalog.h"
#include "catalog/options.h"
#include "cli_io.h"
#include "session/catalog_session.h"
#include "store/catalog_lock.h"
#include "store/catalog_store.h"
#include "terminal_text.h"

namespace kestrova::cli {

// What the catalog subcommands share: loading and saving with the user told of every
// failure, warning and backup. The options' names are kOptionFields (catalog/options.h).

// What a subcommand that reads one catalog says when it is given none or more.
inline constexpr std::string_view kOneCatalog = "нужен ровно один каталог";

// Takes the lock of the catalog at `path` for a command that changes it: no other writer
// comes between its load and its save. Waits a few seconds for another writer, saying so on
// the terminal; throws StoreError when it cannot.
std::unique_ptr<CatalogLock> lockCatalogFile(const std::string& path, CliIo& io,
                                             CatalogLock::IfMissing ifMissing);

// Saves the session's catalog to `path`, another file than its own (a conversion), under
// `lock` (of `path`), naming the backups it kept. Returns kExitOk or kExitFailure.
int saveCatalogAs(const std::string& path, const CatalogSession& session, CatalogLock* lock,
                  CliIo& io);

// How a command treats a catalog read only in part.
enum class PartialCatalog {
  Refuse,         // nothing is changed: the user has not seen what was lost
  KeepIfAnyFilm,  // changed and saved (the file kept as a backup first) unless not one film
                  // was read, which most likely means the file is no catalog at all
  Read,           // only read (a dry run): the command goes on and says what it would do
};

// What a command that changes a catalog asks of its opening.
struct OpenForChange {
  CatalogLock::IfMissing ifMissing = CatalogLock::IfMissing::LeaveMissing;
  PartialCatalog partial = PartialCatalog::Refuse;
  bool lock = true;     // held from before the load until the session goes; off for a dry run
  bool changes = true;  // the command may change the catalog (the user is told it did not)
};

// When another program saved the catalog between the load and the save (one that takes no
// lock), its changes are taken in along with the command's: nothing of either is lost.
inline constexpr ChangedFilePolicy kChangedFilePolicy = ChangedFilePolicy::Merge;

// The one step before a command changes a catalog: takes its lock (waiting a few seconds for
// another writer, saying so), reads it into `session` and refuses a file the command may not
// change. A missing catalog is an error unless the rules create it. Returns kExitOk, or the
// exit status having told the user why.
int openForChange(const std::string& path, CatalogSession& session, CliIo& io,
                  const OpenForChange& rules);
// The same opening for a command that only reads: no lock, a partial load said and read.
// Its failures are the same as a command's that changes the catalog, less the word that
// the catalog was not changed.
int openForReading(const std::string& path, CatalogSession& session, CliIo& io);
// Saves the session's catalog by kChangedFilePolicy, naming the backups it kept. Returns
// kExitOk or kExitFailure having said that the catalog was not saved.
int saveChanges(CatalogSession& session, CliIo& io);
// kExitFailure when the session's catalog was read only in part, kExitOk otherwise.
int finish(const CatalogSession& session);

}  // namespace kestrova::cli

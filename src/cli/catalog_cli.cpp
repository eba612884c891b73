/*
 * Opens and saves catalogs for the subcommands, turning store errors into a message on the error
 * stream and an exit status. A command that changes its catalog passes through openForChange,
 * which locks, then loads, then judges what was read, and afterwards through saveChanges; a
 * conversion writes with saveCatalogAs instead. The session takes the lock over, so it outlives
 * the opening. At the end, finish derives the exit status from the load the session remembers.
 */
#include "catalog_cli.h"

#include "text/cp1251.h"

namespace kestrova::cli {

std::unique_ptr<CatalogLock> lockCatalogFile(const std::string& path, CliIo& io,
                                             CatalogLock::IfMissing ifMissing) {
  return std::make_unique<CatalogLock>(path, ifMissing, kCatalogLockWait, [&io, &path] {
    complain(io) << "каталог «" << path
                 << "» сейчас записывает другая программа; жду, пока она закончит…\n";
    // Flushed at once: on a buffered stream the user would otherwise see nothing during the wait.
    io.err.flush();
  });
}

int saveCatalogAs(const std::string& path, const CatalogSession& session, CatalogLock* lock,
                  CliIo& io) {
  SaveResult result;
  try {
    // The lock is handed on only when its path equals the target string; otherwise SaveData gets
    // nullptr, as it does for a null lock.
    result = CatalogStore().SaveData(path, session.catalog(), session.options(),
                                     lock && lock->path() == path ? lock : nullptr);
  } catch (const StoreError& e) {
    return fail(io, std::string(e.what()) + "; каталог не сохранён");
  }
  for (const auto& backup : result.backups) {
    complain(io) << "прежний файл сохранён как «" << backup << "»\n";
  }
  for (const auto& warning : result.warnings)
    complain(io) << "внимание: " << warning << "\n";
  return kExitOk;
}

namespace {

// A partial load: said, and refused where the rules say so.
int judgePartial(const std::string& path, const CatalogSession& session, CliIo& io,
                 PartialCatalog partial) {
  const LoadResult& load = session.lastLoad();
  const std::string problem = load.problem.empty() ? "" : ": " + load.problem;
  if (partial == PartialCatalog::Refuse) {
    // The window keeps a copy of such a file when it saves; from a script, the user has not
    // seen what was lost, so the file is left for them to look at.
    return fail(io, "каталог «" + path + "» прочитан не полностью" + problem +
                        "; он не изменён (откройте его в Kestrova)");
  }
  complain(io) << "внимание: каталог «" << path << "» прочитан не полностью" << problem << "\n";
  // The warning is already out, so a tree with no films gives two messages and a failure under
  // KeepIfAnyFilm, while Read goes on with kExitOk.
  if (partial == PartialCatalog::KeepIfAnyFilm && session.catalog().tree().count() == 0) {
    return fail(io,
                "из файла «" + path +
                    "» не прочитано ни одного фильма — возможно, это не каталог; файл не изменён");
  }
  return kExitOk;
}

}  // namespace

int openForChange(const std::string& path, CatalogSession& session, CliIo& io,
                  const OpenForChange& rules) {
  std::unique_ptr<CatalogLock> lock;
  if (rules.lock) {
    try {
      lock = lockCatalogFile(path, io, rules.ifMissing);
    } catch (const StoreError& e) {
      return fail(io, std::string(e.what()) + "; каталог не изменён");
    }
  }
  const OpenResult opened = session.open(path, std::move(lock));
  if (!opened.ok()) {
    if (!rules.changes)
      return fail(io, opened.problem);
    // Two lines for a command that may change the catalog: the cause, then the word that the file
    // is untouched. The second call supplies the status.
    fail(io, opened.problem);
    return fail(io, "каталог «" + path + "» не прочитан; он не изменён");
  }
  // An open can succeed without finding a file, so absence is judged here: an error under
  // LeaveMissing, while Create lets the command go on.
  if (!opened.load.found && rules.ifMissing == CatalogLock::IfMissing::LeaveMissing)
    return fail(io, "каталог «" + path + "» не найден");
  if (opened.load.staging) {
    complain(io) << "файла «" << path << "» нет, прочитан оставшийся от прерванной работы файл «"
                 << path << ".tmp»\n";
  }
  if (opened.load.partial)
    return judgePartial(path, session, io, rules.partial);
  return kExitOk;
}

int openForReading(const std::string& path, CatalogSession& session, CliIo& io) {
  return openForChange(path, session, io,
                       {CatalogLock::IfMissing::LeaveMissing, PartialCatalog::Read, false, false});
}

int saveChanges(CatalogSession& session, CliIo& io) {
  const SaveOutcome saved = session.save(kChangedFilePolicy);
  if (!saved.saved)
    return fail(io, "каталог не сохранён");
  for (const auto& backup : saved.backups)
    complain(io) << "прежний файл сохранён как «" << backup << "»\n";
  for (const auto& warning : saved.warnings)
    complain(io) << "внимание: " << warning << "\n";
  return kExitOk;
}

// openForChange may return kExitOk for a partial load, so the loss reaches the exit status here,
// after the work is done.
int finish(const CatalogSession& session) {
  return session.lastLoad().partial ? kExitFailure : kExitOk;
}

}  // namespace kestrova::cli

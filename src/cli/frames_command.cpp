// kestrova-cli frames CATALOG FILE…: the frames of films already in the catalog, taken from
// their files; kestrova-cli frames CATALOG --prune [--dry-run]: the frames of films no
// longer in it removed, each named.

#include <string>
#include <vector>

#include "catalog_cli.h"
#include "cli_io.h"
#include "film_posters.h"
#include "session/kept_frames.h"
#include "store/atomic_file.h"
#include "store/frame_store.h"
#include "terminal_ui.h"

namespace kestrova::cli {
namespace {

struct FramesArgs {
  std::string catalog;
  std::vector<std::string> files;
  bool prune = false;
  bool dryRun = false;
};

std::optional<std::string> check(const ParsedArgs& args, FramesArgs& out) {
  out.prune = args.has("--prune");
  out.dryRun = args.has("--dry-run");
  if (args.names.empty())
    return "не указан файл каталога";
  out.catalog = args.names.front();
  out.files.assign(args.names.begin() + 1, args.names.end());
  if (out.prune && !out.files.empty())
    return "--prune не принимает видеофайлов";
  if (out.dryRun && !out.prune)
    return "--dry-run бывает только с --prune";
  if (!out.prune && out.files.empty())
    return "не указаны видеофайлы";
  return std::nullopt;
}

int prune(const FramesArgs& a, const CatalogSession& session, CliIo& io) {
  // A catalog read in part lacks films whose frames are not orphans at all.
  if (session.lastLoad().partial)
    return fail(io, "каталог прочитан не полностью; кадры не удалены");
  std::vector<std::string> removed;
  try {
    removed = pruneFrames(a.catalog, session.catalog().tree(), a.dryRun);
  } catch (const StoreError& e) {
    return fail(io, e.what());
  }
  for (const std::string& path : removed)
    io.out << (a.dryRun ? "будет удалён: " : "удалён: ") << path << "\n";
  io.out << (a.dryRun ? "Будет удалено кадров: " : "Удалено кадров: ") << removed.size() << "\n";
  return kExitOk;
}

}  // namespace

int runFrames(const ParsedArgs& args, CliIo& io) {
  FramesArgs a;
  if (const auto error = check(args, a))
    return usageError(io, *error);
  // A clean-up holds the catalog's lock from its load to its last removal, so that no
  // film filed meanwhile loses the frames written for it. Taking frames only reads the
  // catalog; each film's frames take the lock while they are written.
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  const OpenForChange rules{CatalogLock::IfMissing::LeaveMissing, PartialCatalog::Read, a.prune,
                            a.prune};
  if (const int status = openForChange(a.catalog, session, io, rules); status != kExitOk)
    return status;
  if (a.prune)
    return prune(a, session, io);

  int taken = 0, skipped = 0;
  std::vector<FramesJob> found;  // the films of the catalog, for their posters
  for (const std::string& path : a.files) {
    const std::string shown = terminalText(path);
    const FiledFilm filed = filedFilmOf(session.catalog(), path);
    if (!filed.film) {
      io.err << shown << ": пропущен — " << filed.problem << "\n";
      ++skipped;
      continue;
    }
    found.push_back({path, *filed.film});
    const FramesTaken r = takeAndKeepFrames(a.catalog, path, *filed.film);
    if (!r.ok()) {
      io.err << shown << ": кадры не сняты — " << r.problem << "\n";
      ++skipped;
      continue;
    }
    io.out << shown << ": кадров: " << r.count << " → " << framesFolderOf(a.catalog) << "/"
           << frameFileName(filmFramesKey(*filed.film), 1) << "…\n";
    ++taken;
  }
  io.out << "Сняты кадры фильмов: " << taken << ", пропущено: " << skipped << "\n";
  keepPosters(a.catalog, found, io);
  return skipped || session.lastLoad().partial ? kExitFailure : kExitOk;
}

}  // namespace kestrova::cli

// kestrova-cli frames CATALOG FILE…: the frames of films already in the catalog, taken from
// their files; kestrova-cli frames CATALOG --prune [--dry-run]: the frames of films no
// longer in it removed, each named.

#include <string>
#include <vector>

#include "catalog_cli.h"
#include "cli_io.h"
#include "commands/frame_commands.h"
#include "store/atomic_file.h"
#include "store/frame_store.h"

namespace kestrova::cli {
namespace {

constexpr const char* kUsage =
    "Использование: kestrova-cli frames КАТАЛОГ ФАЙЛ…\n"
    "               kestrova-cli frames КАТАЛОГ --prune [--dry-run]\n";

struct FramesArgs {
  std::string catalog;
  std::vector<std::string> files;
  bool prune = false;
  bool dryRun = false;
};

std::optional<std::string> parse(const Args& args, FramesArgs& out) {
  std::vector<std::string> positional;
  bool optionsEnd = false;
  for (const std::string& a : args) {
    if (optionsEnd || !a.starts_with("--"))
      positional.push_back(a);
    else if (a == "--")
      optionsEnd = true;
    else if (a == "--prune")
      out.prune = true;
    else if (a == "--dry-run")
      out.dryRun = true;
    else
      return "неизвестный ключ " + a;
  }
  if (positional.empty())
    return "не указан файл каталога";
  out.catalog = positional.front();
  out.files.assign(positional.begin() + 1, positional.end());
  if (out.prune && !out.files.empty())
    return "--prune не принимает видеофайлов";
  if (out.dryRun && !out.prune)
    return "--dry-run бывает только с --prune";
  if (!out.prune && out.files.empty())
    return "не указаны видеофайлы";
  return std::nullopt;
}

int prune(const FramesArgs& a, const OpenCatalog& open, CliIo& io) {
  // A catalog read in part lacks films whose frames are not orphans at all.
  if (open.partial)
    return fail(io, "frames: каталог прочитан не полностью; кадры не удалены");
  std::vector<std::string> removed;
  try {
    removed = pruneFrames(a.catalog, open.catalog.tree(), a.dryRun);
  } catch (const StoreError& e) {
    return fail(io, std::string("frames: ") + e.what());
  }
  for (const std::string& path : removed)
    io.out << (a.dryRun ? "будет удалён: " : "удалён: ") << path << "\n";
  io.out << (a.dryRun ? "Будет удалено кадров: " : "Удалено кадров: ") << removed.size() << "\n";
  return kExitOk;
}

}  // namespace

int runFrames(const Args& args, CliIo& io) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    io.out << kUsage;
    return kExitOk;
  }
  FramesArgs a;
  if (const auto error = parse(args, a)) {
    io.err << "kestrova-cli frames: " << *error << "\n" << kUsage;
    return kExitUsage;
  }
  OpenCatalog open;
  // A clean-up holds the catalog's lock from its load to its last removal, so that no
  // film filed meanwhile loses the frames written for it. Taking frames only reads the
  // catalog; each film's frames take the lock while they are written.
  if (a.prune) {
    if (const int status = lockCatalog(a.catalog, open, io, CatalogLock::IfMissing::LeaveMissing);
        status != kExitOk)
      return status;
  }
  if (const int status = loadCatalog(a.catalog, open, io); status != kExitOk)
    return status;
  if (a.prune)
    return prune(a, open, io);

  int taken = 0, skipped = 0;
  for (const std::string& path : a.files) {
    const FiledFilm filed = filedFilmOf(open.catalog, path);
    if (!filed.film) {
      io.err << path << ": пропущен — " << filed.problem << "\n";
      ++skipped;
      continue;
    }
    const FramesTaken r = takeAndKeepFrames(a.catalog, path, *filed.film);
    if (!r.ok()) {
      io.err << path << ": кадры не сняты — " << r.problem << "\n";
      ++skipped;
      continue;
    }
    io.out << path << ": кадров: " << r.count << " → " << framesFolderOf(a.catalog) << "/"
           << frameFileName(filmFramesKey(*filed.film), 1) << "…\n";
    ++taken;
  }
  io.out << "Сняты кадры фильмов: " << taken << ", пропущено: " << skipped << "\n";
  return skipped || open.partial ? kExitFailure : kExitOk;
}

}  // namespace kestrova::cli

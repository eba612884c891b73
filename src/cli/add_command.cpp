// kestrova-cli add: probes films and files them under a disc by the rules of the main
// window's "Добавить", then saves the catalog.

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "argument_check.h"
#include "catalog_cli.h"
#include "cli_io.h"
#include "film_posters.h"
#include "probe/avi_probe.h"
#include "probe/film_probe.h"
#include "review_table.h"
#include "session/filing.h"
#include "terminal_ui.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

// What the command needs besides its options' own rules; an error message for the user, or
// nullopt.
std::optional<std::string> check(const ParsedArgs& args) {
  if (args.names.empty())
    return "не указан файл каталога";
  if (!args.has("--disc"))
    return "не указано название диска (--disc)";
  if (!args.has("--quality"))
    return "не указано качество (--quality)";
  if (args.names.size() < 2)
    return "не указаны видеофайлы";
  if (args.has("--title") && args.names.size() > 2)
    return "--title задаёт название одного фильма: укажите один файл";
  return std::nullopt;
}

// What filing the files came to.
struct Tally {
  int added = 0;
  int skipped = 0;
  bool failed = false;
  std::vector<FramesJob> filed;  // the films added, for their posters
};

// The film a probed file gives, with the disc fields and the title of the command line.
AviInfoData filmOf(const ProbeResult& probe, const CatalogTexts& texts) {
  AviInfoData film = kestrova::filmOf(probe);
  film.DiscName = *texts.disc;
  film.Quality = *texts.quality;
  // The probe proposes "DVD" for a large file; a type given replaces it.
  film.DiscType = texts.type.value_or(probe.selectsDvd ? "DVD" : "");
  if (texts.title)
    film.Title = *texts.title;
  return film;
}

// Tells what filing one file did and counts it.
void tell(const std::string& shown, const AviInfoData& film, const AddResult& r,
          const CatalogTexts& texts, CliIo& io, Tally& tally) {
  switch (r.outcome) {
    case AddResult::Outcome::Added:
      io.out << shown << ": добавлен «" << printable(r.film->text()) << "» на диск «"
             << printable(r.film->parent()->text()) << "»\n";
      ++tally.added;
      return;
    case AddResult::Outcome::Incomplete:
      io.err << shown << ": ошибка — " << r.message
             << (film.DiscType.empty() ? " (тип диска не определён: укажите --type)" : "") << "\n";
      tally.failed = true;
      break;
    case AddResult::Outcome::Duplicate:
      io.out << shown << ": пропущен — " << terminalText(r.message) << "\n";
      break;
    case AddResult::Outcome::SameTitleDeclined:
      io.out << shown
             << ": пропущен — фильм с таким названием уже есть, добавление не подтверждено\n";
      break;
    case AddResult::Outcome::DiscDeclined:
      io.out << shown << ": пропущен — диск «" << printable(*texts.disc)
             << "» уже существует, добавление в него не подтверждено\n";
      break;
  }
  ++tally.skipped;
}

// Probes each file and files it in one run, the questions put to the user.
Tally fileAll(CatalogSession& session, const std::vector<std::string>& files,
              const CatalogTexts& texts, CliIo& io) {
  Tally tally;
  AskTheUser questions(session.ui());
  FilingRun run = session.filing(questions);
  for (const std::string& path : files) {
    // A file name may hold anything but "/" and a zero byte; the terminal sees it made safe.
    const std::string shown = terminalText(path);
    const ProbeResult probe = probeFilm(path, session.decimalSeparator());
    if (!probe.ok()) {
      io.err << shown << ": ошибка — " << terminalText(probeFailureMessage(probe, path)) << "\n";
      tally.failed = true;
      ++tally.skipped;
      continue;
    }
    const AviInfoData film = filmOf(probe, texts);
    const AddResult result = run.file(film);
    tell(shown, film, result, texts, io, tally);
    if (result.outcome == AddResult::Outcome::Added && result.film && result.film->record())
      tally.filed.push_back({path, fileTextsOf(*result.film->record())});
  }
  run.finish();
  return tally;
}

}  // namespace

int runAdd(const ParsedArgs& args, CliIo& io) {
  if (const auto error = check(args))
    return usageError(io, *error);
  const std::string& catalog = args.names.front();
  const std::vector<std::string> files(args.names.begin() + 1, args.names.end());
  // The catalog may be made by this command: its name is held to the rule of new files.
  if (const auto problem = controlCharacterProblem(catalog)) {
    complain(io) << "каталог: " << *problem << "\n";
    return kExitUsage;
  }
  const auto texts = catalogTextArguments(args, io);
  if (!texts)
    return kExitUsage;

  TerminalUi ui(io, args.has("--yes"));
  CatalogSession session(ui);
  session.setDecimalSeparator(localeDecimalSeparator());
  // Load, add and save are one step for every other writer of this catalog.
  if (const int status = openForChange(catalog, session, io,
                                       {CatalogLock::IfMissing::Create, PartialCatalog::Refuse});
      status != kExitOk)
    return status;

  const Tally tally = fileAll(session, files, *texts, io);
  // The name order may have run even when nothing was added.
  const bool changed = session.hasUnsavedChanges();
  if (changed && saveChanges(session, io) != kExitOk)
    return kExitFailure;
  io.out << "Добавлено: " << tally.added << ", пропущено: " << tally.skipped
         << (changed ? "; каталог сохранён в «" + catalog + "»" : "") << "\n";
  // The films are in the saved catalog: the lock goes, and each poster takes it again.
  session.releaseLock();
  keepPosters(catalog, tally.filed, io);
  return tally.failed ? kExitFailure : kExitOk;
}

}  // namespace kestrova::cli

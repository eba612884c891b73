// kestrova-cli add: probes films and files them under a disc by the rules of the main
// window's "Добавить", then saves the catalog.

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "argument_check.h"
#include "catalog_cli.h"
#include "cli_io.h"
#include "commands/filing.h"
#include "commands/main_commands.h"
#include "commands/messages.h"
#include "probe/avi_probe.h"
#include "probe/film_probe.h"
#include "review_table.h"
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
  MainCommands commands(ui);
  commands.setDecimalSeparator(localeDecimalSeparator());
  // Load, add and save are one step for every other writer of this catalog.
  try {
    commands.holdCatalogLock(lockCatalogFile(catalog, io, CatalogLock::IfMissing::Create));
  } catch (const StoreError& e) {
    complain(io) << e.what() << "; каталог не изменён\n";
    return kExitFailure;
  }
  commands.IntInit(catalog);
  if (commands.catalogUnread()) {
    complain(io) << "каталог «" << catalog << "» не прочитан; он не изменён\n";
    return kExitFailure;
  }
  if (commands.lastLoad().partial) {
    // The window keeps a copy of such a file when it saves; from a script, the user has not
    // seen what was lost, so the file is left for them to look at.
    complain(io) << "каталог «" << catalog
                 << "» прочитан не полностью; он не изменён (откройте его в Kestrova)\n";
    return kExitFailure;
  }

  bool failed = false;
  int added = 0;
  int skipped = 0;
  {
    AskTheUser questions(ui);
    FilingRun run(commands.catalog(), commands.options(), questions);
    for (const std::string& path : files) {
      // A file name may hold anything but "/" and a zero byte; the terminal sees it made safe.
      const std::string shown = terminalText(path);
      const ProbeResult probe = probeFilm(path, localeDecimalSeparator());
      if (!probe.ok()) {
        io.err << shown << ": ошибка — " << terminalText(probeFailureMessage(probe, path)) << "\n";
        failed = true;
        ++skipped;
        continue;
      }
      AviInfoData film = filmOf(probe);
      film.DiscName = *texts->disc;
      film.Quality = *texts->quality;
      // The probe proposes "DVD" for a large file; a type given replaces it.
      film.DiscType = texts->type.value_or(probe.selectsDvd ? "DVD" : "");
      if (texts->title)
        film.Title = *texts->title;

      const AddResult r = run.file(film);
      switch (r.outcome) {
        case AddResult::Outcome::Added:
          io.out << shown << ": добавлен «" << printable(r.film->text()) << "» на диск «"
                 << printable(r.film->parent()->text()) << "»\n";
          ++added;
          continue;
        case AddResult::Outcome::Incomplete:
          io.err << shown << ": ошибка — " << r.message
                 << (film.DiscType.empty() ? " (тип диска не определён: укажите --type)" : "")
                 << "\n";
          failed = true;
          break;
        case AddResult::Outcome::Duplicate:
          io.out << shown << ": пропущен — " << terminalText(r.message) << "\n";
          break;
        case AddResult::Outcome::SameTitleDeclined:
          io.out << shown
                 << ": пропущен — фильм с таким названием уже есть, добавление не "
                    "подтверждено\n";
          break;
        case AddResult::Outcome::DiscDeclined:
          io.out << shown << ": пропущен — диск «" << printable(*texts->disc)
                 << "» уже существует, добавление в него не подтверждено\n";
          break;
      }
      ++skipped;
    }
    run.finish();
  }
  // The name order may have run even when nothing was added.
  const bool changed = commands.hasUnsavedChanges();

  if (changed && !commands.FileSaveBtnClick()) {
    complain(io) << "каталог не сохранён\n";
    return kExitFailure;
  }
  io.out << "Добавлено: " << added << ", пропущено: " << skipped
         << (changed ? "; каталог сохранён в «" + catalog + "»" : "") << "\n";
  return failed ? kExitFailure : kExitOk;
}

}  // namespace kestrova::cli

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

constexpr std::string_view kUsage =
    "add КАТАЛОГ --disc ИМЯ --quality КАЧЕСТВО [--type ТИП] [--title НАЗВАНИЕ] [--yes] ФАЙЛ…";

struct AddArgs {
  std::string catalog;
  std::optional<std::string> disc, quality, type, title;  // UTF-8 as given
  bool yes = false;
  std::vector<std::string> files;
};

// Parses the command line; an error message for the user, or nullopt when it is sound.
std::optional<std::string> parse(const Args& args, AddArgs& out) {
  std::vector<std::string> positional;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnd || a.size() < 2 || a.compare(0, 2, "--") != 0) {
      positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
      continue;
    }
    if (a == "--yes") {
      out.yes = true;
      continue;
    }
    const auto eq = a.find('=');
    const std::string name = a.substr(0, eq);
    std::optional<std::string>* target = name == "--disc"      ? &out.disc
                                         : name == "--quality" ? &out.quality
                                         : name == "--type"    ? &out.type
                                         : name == "--title"   ? &out.title
                                                               : nullptr;
    if (!target)
      return "неизвестный параметр «" + a + "»";
    if (eq != std::string::npos) {
      *target = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      return "после " + name + " нужно значение";
    }
  }
  if (positional.empty())
    return "не указан файл каталога";
  out.catalog = positional.front();
  out.files.assign(positional.begin() + 1, positional.end());
  if (!out.disc)
    return "не указано название диска (--disc)";
  if (!out.quality)
    return "не указано качество (--quality)";
  if (out.files.empty())
    return "не указаны видеофайлы";
  if (out.title && out.files.size() > 1) {
    return "--title задаёт название одного фильма: укажите один файл";
  }
  return std::nullopt;
}

// A catalog text from an argument: refused when it is not UTF-8 or has characters that
// Windows-1251 lacks, since those would be stored as "?".
std::optional<std::string> catalogText(const std::string& utf8, std::string_view option,
                                       CliIo& io) {
  if (const auto problem = controlCharacterProblem(utf8)) {
    io.err << "kestrova-cli add: " << option << ": " << *problem << "\n";
    return std::nullopt;
  }
  if (!isValidUtf8(utf8)) {
    io.err << "kestrova-cli add: " << option << ": значение не в кодировке UTF-8\n";
    return std::nullopt;
  }
  std::string text = utf8ToCp1251(utf8);
  if (cp1251ToUtf8(text) != utf8) {
    io.err << "kestrova-cli add: " << option << ": «" << utf8
           << "» содержит символы, которых нет в кодировке Windows-1251\n";
    return std::nullopt;
  }
  return text;
}

}  // namespace

int runAdd(const Args& args, CliIo& io) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    io.out << "Использование: kestrova-cli " << kUsage << "\n";
    return kExitOk;
  }
  AddArgs a;
  if (const auto error = parse(args, a)) {
    io.err << "kestrova-cli add: " << *error << "\nИспользование: kestrova-cli " << kUsage << "\n";
    return kExitUsage;
  }
  // The catalog may be made by this command: its name is held to the rule of new files.
  if (const auto problem = controlCharacterProblem(a.catalog)) {
    io.err << "kestrova-cli add: каталог: " << *problem << "\n";
    return kExitUsage;
  }
  const auto disc = catalogText(*a.disc, "--disc", io);
  const auto quality = catalogText(*a.quality, "--quality", io);
  const auto type = a.type ? catalogText(*a.type, "--type", io) : std::optional<std::string>("");
  const auto title =
      a.title ? catalogText(*a.title, "--title", io) : std::optional<std::string>("");
  if (!disc || !quality || !type || !title)
    return kExitUsage;

  TerminalUi ui(io, "add", a.yes);
  MainCommands commands(ui);
  commands.setDecimalSeparator(localeDecimalSeparator());
  // Load, add and save are one step for every other writer of this catalog.
  try {
    commands.holdCatalogLock(lockCatalogFile(a.catalog, io, CatalogLock::IfMissing::Create));
  } catch (const StoreError& e) {
    io.err << "kestrova-cli add: " << e.what() << "; каталог не изменён\n";
    return kExitFailure;
  }
  commands.IntInit(a.catalog);
  if (commands.catalogUnread()) {
    io.err << "kestrova-cli add: каталог «" << a.catalog << "» не прочитан; он не изменён\n";
    return kExitFailure;
  }
  if (commands.lastLoad().partial) {
    // The window keeps a copy of such a file when it saves; from a script, the user has not
    // seen what was lost, so the file is left for them to look at.
    io.err << "kestrova-cli add: каталог «" << a.catalog
           << "» прочитан не полностью; он не изменён (откройте его в Kestrova)\n";
    return kExitFailure;
  }

  bool failed = false;
  int added = 0;
  int skipped = 0;
  {
    AskTheUser questions(ui);
    FilingRun run(commands.catalog(), commands.options(), questions);
    for (const std::string& path : a.files) {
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
      film.DiscName = *disc;
      film.Quality = *quality;
      // The probe proposes "DVD" for a large file; a type given replaces it.
      film.DiscType = a.type ? *type : probe.selectsDvd ? "DVD" : "";
      if (a.title)
        film.Title = *title;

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
          io.out << shown << ": пропущен — диск «" << *a.disc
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
    io.err << "kestrova-cli add: каталог не сохранён\n";
    return kExitFailure;
  }
  io.out << "Добавлено: " << added << ", пропущено: " << skipped
         << (changed ? "; каталог сохранён в «" + a.catalog + "»" : "") << "\n";
  return failed ? kExitFailure : kExitOk;
}

}  // namespace kestrova::cli

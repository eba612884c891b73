// kestrova-cli scan CATALOG DIR: a whole disc added in one pass, by the engine and the add
// rules that the window's "Добавить диск целиком" uses; with --frames, the frames of every
// film it files are taken too.

#include <chrono>
#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include "argument_check.h"
#include "catalog_cli.h"
#include "cli_io.h"
#include "commands/main_commands.h"
#include "review_table.h"
#include "scan/batch_filing.h"
#include "scan/scan_engine.h"
#include "scan/scan_frames.h"
#include "scan/scan_review.h"
#include "terminal_ui.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

constexpr const char* kUsage =
    "Использование: kestrova-cli scan КАТАЛОГ ПАПКА [--disc ИМЯ] [--type ТИП] --quality "
    "КАЧЕСТВО [--frames] [--yes] [--dry-run]\n";

struct ScanArgs {
  std::string catalog;
  std::string folder;
  std::optional<std::string> disc;  // UTF-8 as typed
  std::optional<std::string> type;
  std::optional<std::string> quality;
  bool yes = false;
  bool dryRun = false;
  bool frames = false;
};

// An error text, or nullopt when the arguments are sound.
std::optional<std::string> parse(const Args& args, ScanArgs& out) {
  std::vector<std::string> positional;
  bool optionsEnd = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnd || !a.starts_with("--")) {
      positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnd = true;
    } else if (a == "--yes") {
      out.yes = true;
    } else if (a == "--dry-run") {
      out.dryRun = true;
    } else if (a == "--frames") {
      out.frames = true;
    } else {
      const auto eq = a.find('=');
      const std::string name = a.substr(0, eq);
      std::optional<std::string>* target = name == "--disc"      ? &out.disc
                                           : name == "--type"    ? &out.type
                                           : name == "--quality" ? &out.quality
                                                                 : nullptr;
      if (!target)
        return "неизвестный ключ " + a;
      if (eq != std::string::npos) {
        *target = a.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        *target = args[++i];
      } else {
        return "после " + a + " нужно значение";
      }
    }
  }
  if (positional.size() != 2)
    return "нужны КАТАЛОГ и ПАПКА";
  if (!out.quality)
    return "нужен --quality";
  out.catalog = positional[0];
  out.folder = positional[1];
  return std::nullopt;
}

// A catalog text from an argument, refused when Windows-1251 cannot hold it.
std::optional<std::string> catalogText(const std::string& utf8, const char* option, CliIo& io) {
  if (const auto problem = controlCharacterProblem(utf8)) {
    io.err << "kestrova-cli scan: " << option << ": " << *problem << "\n";
    return std::nullopt;
  }
  std::string text = utf8ToCp1251(utf8);
  if (!isValidUtf8(utf8) || cp1251ToUtf8(text) != utf8) {
    io.err << "kestrova-cli scan: " << option << ": «" << terminalText(utf8)
           << "» не записать в кодировке Windows-1251\n";
    return std::nullopt;
  }
  return text;
}

// One terminal line, rewritten in place.
class ProgressLine {
 public:
  explicit ProgressLine(CliIo& io) : io_(io) {}
  void show(const ScanProgress& p) {
    std::string text = "Найдено файлов: " + std::to_string(p.found);
    if (p.probed > 0)
      text += ", прочитано: " + std::to_string(p.probed);
    show(text);
  }
  void show(const FramesProgress& p) {
    show("Снятие кадров: " + std::to_string(p.done) + " из " + std::to_string(p.total));
  }
  void show(const std::string& text) {
    io_.err << "\r" << text << std::flush;
    shown_ = true;
  }
  void end() {
    if (shown_)
      io_.err << "\n";
    shown_ = false;
  }

 private:
  CliIo& io_;
  bool shown_ = false;
};

}  // namespace

int runScan(const Args& args, CliIo& io) {
  ScanArgs a;
  if (const auto problem = parse(args, a)) {
    io.err << "kestrova-cli scan: " << *problem << "\n" << kUsage;
    return kExitUsage;
  }
  // The catalog may be made by this command: its name is held to the rule of new files.
  if (const auto problem = controlCharacterProblem(a.catalog)) {
    io.err << "kestrova-cli scan: каталог: " << *problem << "\n";
    return kExitUsage;
  }
  const auto quality = catalogText(*a.quality, "--quality", io);
  const auto disc = a.disc ? catalogText(*a.disc, "--disc", io) : std::optional<std::string>("");
  const auto type = a.type ? catalogText(*a.type, "--type", io) : std::optional<std::string>("");
  if (!quality || !disc || !type)
    return kExitUsage;

  TerminalUi ui(io, "scan", a.yes);
  MainCommands commands(ui);
  commands.setDecimalSeparator(localeDecimalSeparator());

  // The folder is read before the catalog is taken: other writers wait only for the
  // review, the filing and the save, which are one step for them.
  ProgressLine progress(io);
  ScanOptions options;
  options.decimalSeparator = localeDecimalSeparator();
  if (io.interactive) {
    options.onProgress = [&](const ScanProgress& p) { progress.show(p); };
    options.progressInterval = std::chrono::milliseconds(100);
  }
  ScanResult scan;
  try {
    scan = scanFolder(a.folder, options);
  } catch (const ScanError& e) {
    progress.end();
    io.err << "kestrova-cli scan: " << terminalText(e.what()) << "\n";
    return kExitFailure;
  }
  progress.end();
  for (const ScanProblem& p : scan.problems)
    io.err << "kestrova-cli scan: " << terminalText(p.message) << "\n";

  if (!a.dryRun) {
    try {
      commands.holdCatalogLock(lockCatalogFile(a.catalog, io, CatalogLock::IfMissing::Create));
    } catch (const StoreError& e) {
      io.err << "kestrova-cli scan: " << e.what() << "; каталог не изменён\n";
      return kExitFailure;
    }
  }
  commands.IntInit(a.catalog);
  if (commands.catalogUnread()) {
    io.err << "kestrova-cli scan: каталог «" << a.catalog << "» не прочитан; он не изменён\n";
    return kExitFailure;
  }
  if (commands.lastLoad().partial && !a.dryRun) {
    io.err << "kestrova-cli scan: каталог «" << a.catalog
           << "» прочитан не полностью; он не изменён (откройте его в Kestrova)\n";
    return kExitFailure;
  }

  ScanReview review(scan, commands.catalog(), *quality);
  if (a.disc)
    review.setDiscName(*disc);
  if (a.type)
    review.setDiscType(*type);

  if (a.dryRun) {
    printReviewTable(io.out, review);
    return kExitOk;
  }
  if (review.size() == 0) {
    io.out << "В папке нет видеофайлов\n";
    return kExitOk;
  }

  // The same-title question is asked for each such film: here no check box answered it.
  const FilingReport report = fileReview(commands, ui, review, {});
  if (!report.refused.empty()) {
    io.err << "kestrova-cli scan: " << report.refused << "\n";
    return kExitFailure;
  }
  for (const std::string& line : describeFiling(report))
    io.out << terminalText(line) << "\n";
  for (const std::string& line : describeNotAdded(review, report))
    io.out << terminalText(line) << "\n";
  // The name order may have run even when nothing was added.
  if (commands.hasUnsavedChanges() && !commands.FileSaveBtnClick()) {
    io.err << "kestrova-cli scan: каталог не сохранён\n";
    return kExitFailure;
  }
  if (!a.frames)
    return kExitOk;  // as for add: a question answered No is the user's choice, not an error

  // The films are in the saved catalog now: the lock goes, and each film's frames take it
  // again only while they are written, so no other writer waits for the decoding.
  const std::vector<FramesJob> jobs = framesJobsOf(review, report);
  commands.holdCatalogLock(nullptr);
  FramesRunOptions framesOptions;
  if (io.interactive) {
    framesOptions.onProgress = [&](const FramesProgress& p) { progress.show(p); };
    framesOptions.progressInterval = std::chrono::milliseconds(100);
  }
  const FramesRunReport frames = takeFramesOf(a.catalog, jobs, framesOptions);
  progress.end();
  const std::vector<std::string> lines = describeFrames(frames);
  io.out << terminalText(lines.front()) << "\n";
  for (std::size_t i = 1; i < lines.size(); ++i)
    io.err << "kestrova-cli scan: " << terminalText(lines[i]) << "\n";
  // A film without frames is a request not carried out; its filing stands.
  return frames.failures.empty() ? kExitOk : kExitFailure;
}

}  // namespace kestrova::cli

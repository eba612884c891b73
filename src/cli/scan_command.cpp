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

// What the command needs besides its options' own rules; an error text, or nullopt.
std::optional<std::string> check(const ParsedArgs& args) {
  if (args.names.size() != 2)
    return "нужны КАТАЛОГ и ПАПКА";
  if (!args.has("--quality"))
    return "нужен --quality";
  return std::nullopt;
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

int runScan(const ParsedArgs& args, CliIo& io) {
  if (const auto problem = check(args))
    return usageError(io, *problem);
  const std::string& catalog = args.names[0];
  const std::string& folder = args.names[1];
  const bool dryRun = args.has("--dry-run");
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
    scan = scanFolder(folder, options);
  } catch (const ScanError& e) {
    progress.end();
    complain(io) << terminalText(e.what()) << "\n";
    return kExitFailure;
  }
  progress.end();
  for (const ScanProblem& p : scan.problems)
    complain(io) << terminalText(p.message) << "\n";

  if (!dryRun) {
    try {
      commands.holdCatalogLock(lockCatalogFile(catalog, io, CatalogLock::IfMissing::Create));
    } catch (const StoreError& e) {
      complain(io) << e.what() << "; каталог не изменён\n";
      return kExitFailure;
    }
  }
  commands.IntInit(catalog);
  if (commands.catalogUnread()) {
    complain(io) << "каталог «" << catalog << "» не прочитан; он не изменён\n";
    return kExitFailure;
  }
  if (commands.lastLoad().partial && !dryRun) {
    complain(io) << "каталог «" << catalog
                 << "» прочитан не полностью; он не изменён (откройте его в Kestrova)\n";
    return kExitFailure;
  }

  ScanReview review(scan, commands.catalog(), *texts->quality);
  if (texts->disc)
    review.setDiscName(*texts->disc);
  if (texts->type)
    review.setDiscType(*texts->type);

  if (dryRun) {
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
    complain(io) << report.refused << "\n";
    return kExitFailure;
  }
  for (const std::string& line : describeFiling(report))
    io.out << terminalText(line) << "\n";
  for (const std::string& line : describeNotAdded(review, report))
    io.out << terminalText(line) << "\n";
  // The name order may have run even when nothing was added.
  if (commands.hasUnsavedChanges() && !commands.FileSaveBtnClick()) {
    complain(io) << "каталог не сохранён\n";
    return kExitFailure;
  }
  if (!args.has("--frames"))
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
  const FramesRunReport frames = takeFramesOf(catalog, jobs, framesOptions);
  progress.end();
  const std::vector<std::string> lines = describeFrames(frames);
  io.out << terminalText(lines.front()) << "\n";
  for (std::size_t i = 1; i < lines.size(); ++i)
    complain(io) << terminalText(lines[i]) << "\n";
  // A film without frames is a request not carried out; its filing stands.
  return frames.failures.empty() ? kExitOk : kExitFailure;
}

}  // namespace kestrova::cli

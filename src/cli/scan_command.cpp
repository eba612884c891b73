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
#include "film_posters.h"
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

// Reads the folder, the progress on one line; nullopt having told the user why it could not.
std::optional<ScanResult> readFolder(const std::string& folder, ProgressLine& progress, CliIo& io) {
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
    return std::nullopt;
  }
  progress.end();
  for (const ScanProblem& p : scan.problems)
    complain(io) << terminalText(p.message) << "\n";
  return scan;
}

// Files the review's films and saves; the filing report, or nullopt having told why not.
std::optional<FilingReport> fileAndSave(CatalogSession& session, const ScanReview& review,
                                        CliIo& io) {
  // The same-title question is asked for each such film: here no check box answered it.
  FilingReport report = fileReview(session, review, {});
  if (!report.refused.empty()) {
    complain(io) << report.refused << "\n";
    return std::nullopt;
  }
  for (const std::string& line : describeFiling(report))
    io.out << terminalText(line) << "\n";
  for (const std::string& line : describeNotAdded(review, report))
    io.out << terminalText(line) << "\n";
  // The name order may have run even when nothing was added.
  if (session.hasUnsavedChanges() && saveChanges(session, io) != kExitOk)
    return std::nullopt;
  return report;
}

// Takes the frames of the films filed, each film taking the catalog's lock only while its
// frames are written.
int takeFrames(const std::string& catalog, const std::vector<FramesJob>& jobs,
               ProgressLine& progress, CliIo& io) {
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

  // The folder is read before the catalog is taken: other writers wait only for the
  // review, the filing and the save, which are one step for them.
  ProgressLine progress(io);
  const std::optional<ScanResult> scan = readFolder(folder, progress, io);
  if (!scan)
    return kExitFailure;

  TerminalUi ui(io, args.has("--yes"));
  CatalogSession session(ui);
  session.setDecimalSeparator(localeDecimalSeparator());
  const OpenForChange rules{CatalogLock::IfMissing::Create,
                            dryRun ? PartialCatalog::Read : PartialCatalog::Refuse, !dryRun};
  if (const int status = openForChange(catalog, session, io, rules); status != kExitOk)
    return status;

  ScanReview review(*scan, session.catalog(), *texts->quality);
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
  const std::optional<FilingReport> report = fileAndSave(session, review, io);
  if (!report)
    return kExitFailure;
  // The films are in the saved catalog now: the lock goes, and each film's poster and
  // frames take it again only while they are written, so no other writer waits for the
  // decoding.
  const std::vector<FramesJob> jobs = framesJobsOf(review, *report);
  session.releaseLock();
  keepPosters(catalog, jobs, io);
  if (!args.has("--frames"))
    return kExitOk;  // as for add: a question answered No is the user's choice, not an error
  return takeFrames(catalog, jobs, progress, io);
}

}  // namespace kestrova::cli

#include <chrono>
#include <clocale>
#include <optional>
#include <string>

#include "cli_io.h"
#include "commands/main_commands.h"
#include "review_table.h"
#include "scan/batch_filing.h"
#include "scan/scan_engine.h"
#include "scan/scan_review.h"
#include "scan_terminal_ui.h"
#include "store/catalog_store.h"
#include "text/cp1251.h"

// kestrova-cli scan CATALOG DIR: a whole disc added in one pass, by the engine and the add
// rules the window's "Добавить диск целиком" uses.

namespace kestrova::cli {
namespace {

constexpr const char* kUsage =
    "Использование: kestrova-cli scan КАТАЛОГ ПАПКА [--disc ИМЯ] [--type ТИП] --quality "
    "КАЧЕСТВО [--yes] [--dry-run]\n";

struct ScanArgs {
  std::string catalog;
  std::string folder;
  std::optional<std::string> disc;  // UTF-8 as typed
  std::optional<std::string> type;
  std::optional<std::string> quality;
  bool yes = false;
  bool dryRun = false;
};

// Returns an error text, or empty when the arguments are good.
std::string parse(const Args& args, ScanArgs& out) {
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::optional<std::string>& into) -> std::string {
      if (i + 1 >= args.size())
        return "после " + a + " нужно значение";
      into = args[++i];
      return {};
    };
    std::string problem;
    if (a == "--disc") {
      problem = value(out.disc);
    } else if (a == "--type") {
      problem = value(out.type);
    } else if (a == "--quality") {
      problem = value(out.quality);
    } else if (a == "--yes") {
      out.yes = true;
    } else if (a == "--dry-run") {
      out.dryRun = true;
    } else if (a.starts_with("--")) {
      problem = "неизвестный ключ " + a;
    } else {
      positional.push_back(a);
    }
    if (!problem.empty())
      return problem;
  }
  if (positional.size() != 2)
    return "нужны КАТАЛОГ и ПАПКА";
  if (!out.quality)
    return "нужен --quality";
  out.catalog = positional[0];
  out.folder = positional[1];
  return {};
}

// One terminal line, rewritten in place.
class ProgressLine {
 public:
  explicit ProgressLine(CliIo& io) : io_(io) {}
  void show(const ScanProgress& p) {
    std::string text = "Найдено файлов: " + std::to_string(p.found);
    if (p.probed > 0)
      text += ", прочитано: " + std::to_string(p.probed);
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

char localeDecimalSeparator() {
  const char* point = std::localeconv()->decimal_point;
  return point && point[0] ? point[0] : '.';
}

}  // namespace

int runScan(const Args& args, CliIo& io) {
  ScanArgs a;
  if (const std::string problem = parse(args, a); !problem.empty()) {
    io.err << "kestrova-cli scan: " << problem << "\n" << kUsage;
    return kExitUsage;
  }

  ScanTerminalUi ui(io, a.yes);
  MainCommands commands(ui);
  CatalogStore store;
  try {
    const LoadResult loaded = store.LoadData(a.catalog, commands.catalog(), commands.options());
    if (loaded.partial) {
      io.err << "kestrova-cli scan: каталог «" << a.catalog
             << "» прочитан не полностью: " << loaded.problem << "\n";
      if (!a.dryRun)
        return kExitFailure;
    }
  } catch (const StoreError& e) {
    io.err << "kestrova-cli scan: " << e.what() << "\n";
    return kExitFailure;
  }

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
    io.err << "kestrova-cli scan: " << e.what() << "\n";
    return kExitFailure;
  }
  progress.end();
  for (const ScanProblem& p : scan.problems)
    io.err << "kestrova-cli scan: " << p.message << "\n";

  ScanReview review(scan, commands.catalog(), utf8ToCp1251(*a.quality));
  if (a.disc)
    review.discName = utf8ToCp1251(*a.disc);
  if (a.type)
    review.discType = utf8ToCp1251(*a.type);

  if (a.dryRun) {
    printReviewTable(io.out, review);
    return kExitOk;
  }
  if (review.size() == 0) {
    io.out << "В папке нет файлов AVI\n";
    return kExitOk;
  }

  const FilingReport report = fileReview(commands, ui, review, {});
  if (!report.refused.empty()) {
    io.err << "kestrova-cli scan: " << report.refused << "\n";
    return kExitFailure;
  }
  for (const std::string& line : describeFiling(report))
    io.out << line << "\n";
  if (report.added > 0) {
    try {
      const SaveResult saved = store.SaveData(a.catalog, commands.catalog(), commands.options());
      for (const std::string& w : saved.warnings)
        io.err << "kestrova-cli scan: " << w << "\n";
    } catch (const StoreError& e) {
      io.err << "kestrova-cli scan: " << e.what() << "\n";
      return kExitFailure;
    }
  }
  return report.discDeclinedFilms > 0 ? kExitFailure : kExitOk;
}

}  // namespace kestrova::cli

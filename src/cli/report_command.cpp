// kestrova-cli report CATALOG OUT [--brief] [--txt|--html|--browse [--no-frames]|--csv] [--raw]

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "argument_check.h"
#include "catalog/catalog.h"
#include "catalog/options.h"
#include "cli_io.h"
#include "report_output.h"
#include "reports/browse_page.h"
#include "reports/csv_report.h"
#include "reports/report_file.h"
#include "reports/reports.h"
#include "store/catalog_store.h"
#include "terminal_text.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

enum class ReportKind { Text, Html, Browse, Csv };

bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size())
    return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != suffix[i])
      return false;
  }
  return true;
}

std::optional<ReportKind> kindByName(std::string_view out) {
  if (endsWithNoCase(out, ".txt"))
    return ReportKind::Text;
  if (endsWithNoCase(out, ".htm") || endsWithNoCase(out, ".html"))
    return ReportKind::Html;
  if (endsWithNoCase(out, ".csv"))
    return ReportKind::Csv;
  return std::nullopt;
}

struct ReportArgs {
  std::string catalog;
  std::string out;
  bool brief = false;
  bool noFrames = false;
  bool raw = false;
  std::optional<ReportKind> kind;
};

struct KindFlag {
  std::string_view flag;
  ReportKind kind;
  std::string_view extension;  // added to a name without one
};

constexpr KindFlag kKindFlags[] = {
    {"--txt", ReportKind::Text, kTextReportExtension},
    {"--html", ReportKind::Html, kHtmlReportExtension},
    {"--browse", ReportKind::Browse, kBrowsePageExtension},
    {"--csv", ReportKind::Csv, kCsvReportExtension},
};

const KindFlag& flagOf(ReportKind kind) {
  for (const auto& k : kKindFlags) {
    if (k.kind == kind)
      return k;
  }
  return kKindFlags[0];
}

bool isSameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);  // false when either is missing
}

}  // namespace

int runReport(const ParsedArgs& args, CliIo& io) {
  ReportArgs a;
  a.brief = args.has("--brief");
  a.noFrames = args.has("--no-frames");
  a.raw = args.has("--raw");
  for (const KindFlag& flag : kKindFlags) {
    if (!args.has(flag.flag))
      continue;
    if (a.kind && *a.kind != flag.kind)
      return usageError(io, "ключи --txt, --html, --browse и --csv исключают друг друга");
    a.kind = flag.kind;
  }
  const std::vector<std::string>& positional = args.names;
  if (positional.size() != 2)
    return usageError(io, "нужны два аргумента: файл каталога и файл отчёта");
  a.catalog = positional[0];
  a.out = positional[1];
  if (!a.kind)
    a.kind = kindByName(a.out);
  if (!a.kind) {
    return usageError(io, "по имени «" + a.out +
                              "» не понять вид отчёта: укажите --txt (текст), --html (страница), "
                              "--browse (страница каталога) или --csv (таблица)");
  }
  const bool whole = *a.kind == ReportKind::Browse || *a.kind == ReportKind::Csv;
  if (whole && a.brief)
    return usageError(io, "ключ --brief только для текстового отчёта и страницы HTML");
  if (a.noFrames && *a.kind != ReportKind::Browse)
    return usageError(io, "ключ --no-frames только для страницы каталога (--browse)");

  const bool toStandardOutput = a.out == "-";
  if (a.raw && !toStandardOutput)
    return usageError(io, "ключ --raw только для отчёта в стандартный вывод («-»)");
  const std::string path =
      toStandardOutput ? a.out : withDefaultExtension(a.out, flagOf(*a.kind).extension);
  if (!toStandardOutput &&
      (isSameFile(path, a.catalog) || isSameFile(path, PkbFileName(a.catalog)))) {
    complain(io) << "отчёт «" << path << "» заменил бы сам каталог; выберите другое имя\n";
    return kExitUsage;
  }
  try {
    Catalog catalog;
    Options options;
    CatalogStore store;
    const LoadResult loaded = store.LoadData(a.catalog, catalog, options);
    if (!loaded.found) {
      complain(io) << "файл каталога «" << a.catalog << "» не найден\n";
      return kExitFailure;
    }
    if (loaded.partial) {
      // A report of part of the catalog could replace a good one; write nothing.
      complain(io) << "каталог «" << a.catalog << "» прочитан не полностью (" << loaded.problem
                   << "); отчёт не записан\n";
      return kExitFailure;
    }
    if (loaded.staging) {
      complain(io) << "файла «" << a.catalog << "» нет, прочитан оставшийся от прерванной записи «"
                   << a.catalog << ".tmp»\n";
    }
    const bool brief = a.brief || options.EasyGenCB;
    std::string bytes;
    switch (*a.kind) {
      case ReportKind::Text:
        bytes = textReport(catalog.tree(), brief);
        break;
      case ReportKind::Html:
        bytes = htmlReport(catalog.tree(), brief);
        break;
      case ReportKind::Browse:
        bytes = a.noFrames ? browsePage(catalog.tree())
                           : browsePageWithFrames(catalog.tree(), a.catalog);
        break;
      case ReportKind::Csv:
        bytes = csvReport(catalog.tree());
        break;
    }
    if (toStandardOutput) {
      // Text and page go out in the locale's encoding unless --raw asks for the file's bytes.
      const bool cp1251 = *a.kind == ReportKind::Text || *a.kind == ReportKind::Html;
      if (cp1251)
        bytes = reportForStandardOutput(bytes, *a.kind == ReportKind::Html, a.raw);
      // A terminal shows the report made safe, as every command shows texts: a title's
      // escape sequences must not drive it. A pipe or a file takes the bytes as they are.
      if (io.outputIsTerminal)
        bytes = terminalLines(cp1251 && a.raw ? cp1251ToUtf8(bytes) : bytes);
      io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      io.out.flush();
      if (!io.out) {
        complain(io) << "отчёт не записан в стандартный вывод\n";
        return kExitFailure;
      }
      return kExitOk;  // the report alone goes to standard output
    }
    writeReportFile(path, bytes);
  } catch (const StoreError& e) {
    complain(io) << e.what() << "\n";
    return kExitFailure;
  }
  io.out << "Файл - ( " << path << " ) был создан\n";
  return kExitOk;
}

}  // namespace kestrova::cli

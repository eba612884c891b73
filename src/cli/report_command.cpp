// kestrova-cli report CATALOG OUT [--brief] [a kind's switch from the table of report kinds]
// [--raw]

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "argument_check.h"
#include "cli_io.h"
#include "report_output.h"
#include "reports/report_file.h"
#include "reports/report_kinds.h"
#include "session/catalog_session.h"
#include "store/catalog_store.h"
#include "terminal_text.h"
#include "terminal_ui.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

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

const ReportKindInfo* kindByName(std::string_view out) {
  for (const ReportKindInfo& kind : reportKinds()) {
    for (const std::string_view extension : kind.namedBy) {
      if (endsWithNoCase(out, extension))
        return &kind;
    }
  }
  return nullptr;
}

// "--txt, --html и --csv"; with the kinds' words: "--txt (текст) или --csv (таблица)".
std::string kindOptions(bool withNouns, std::string_view lastJoin) {
  const auto kinds = reportKinds();
  std::string out;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0)
      out += i + 1 == kinds.size() ? lastJoin : std::string_view(", ");
    out += kinds[i].option;
    if (withNouns)
      out += " (" + std::string(kinds[i].noun) + ")";
  }
  return out;
}

struct ReportArgs {
  std::string catalog;
  std::string out;
  bool brief = false;
  bool noFrames = false;
  bool raw = false;
  const ReportKindInfo* kind = nullptr;
};

bool isSameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);  // false when either is missing
}

// The command line read and judged; kExitOk or the usage error told.
int readReportArgs(const ParsedArgs& args, ReportArgs& a, CliIo& io) {
  a.brief = args.has("--brief");
  a.noFrames = args.has("--no-frames");
  a.raw = args.has("--raw");
  for (const ReportKindInfo& kind : reportKinds()) {
    if (!args.has(kind.option))
      continue;
    if (a.kind && a.kind != &kind)
      return usageError(io, "ключи " + kindOptions(false, " и ") + " исключают друг друга");
    a.kind = &kind;
  }
  const std::vector<std::string>& positional = args.names;
  if (positional.size() != 2)
    return usageError(io, "нужны два аргумента: файл каталога и файл отчёта");
  a.catalog = positional[0];
  a.out = positional[1];
  if (!a.kind)
    a.kind = kindByName(a.out);
  if (!a.kind) {
    return usageError(
        io, "по имени «" + a.out + "» не понять вид отчёта: укажите " + kindOptions(true, " или "));
  }
  if (a.kind->wholeCatalog && a.brief)
    return usageError(io, "ключ --brief только для текстового отчёта и страницы HTML");
  if (a.noFrames && !a.kind->takesFrames)
    return usageError(io, "ключ --no-frames только для страницы каталога (--browse)");
  if (a.raw && a.out != "-")
    return usageError(io, "ключ --raw только для отчёта в стандартный вывод («-»)");
  return kExitOk;
}

// Reads the catalog whole into `session`; kExitOk or kExitFailure having said why not.
int openWhole(const std::string& path, CatalogSession& session, CliIo& io) {
  const OpenResult opened = session.open(path);
  if (!opened.ok()) {
    complain(io) << opened.problem << "\n";
    return kExitFailure;
  }
  if (!opened.load.found) {
    complain(io) << "файл каталога «" << path << "» не найден\n";
    return kExitFailure;
  }
  if (opened.load.partial) {
    // A report of part of the catalog could replace a good one; write nothing.
    complain(io) << "каталог «" << path << "» прочитан не полностью (" << opened.load.problem
                 << "); отчёт не записан\n";
    return kExitFailure;
  }
  if (opened.load.staging) {
    complain(io) << "файла «" << path << "» нет, прочитан оставшийся от прерванной записи «" << path
                 << ".tmp»\n";
  }
  return kExitOk;
}

// The report to standard output, which takes it alone.
int writeToStandardOutput(std::string bytes, const ReportArgs& a, CliIo& io) {
  // Text and page go out in the locale's encoding unless --raw asks for the file's bytes.
  if (a.kind->cp1251)
    bytes = reportForStandardOutput(bytes, a.kind->kind == ReportKind::Html, a.raw);
  // A terminal shows the report made safe, as every command shows texts: a title's escape
  // sequences must not drive it. A pipe or a file takes the bytes as they are.
  if (io.outputIsTerminal)
    bytes = terminalLines(a.kind->cp1251 && a.raw ? cp1251ToUtf8(bytes) : bytes);
  io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  io.out.flush();
  if (!io.out) {
    complain(io) << "отчёт не записан в стандартный вывод\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

int runReport(const ParsedArgs& args, CliIo& io) {
  ReportArgs a;
  if (const int status = readReportArgs(args, a, io); status != kExitOk)
    return status;
  const bool toStandardOutput = a.out == "-";
  const std::string path =
      toStandardOutput ? a.out : withDefaultExtension(a.out, a.kind->extension);
  if (!toStandardOutput &&
      (isSameFile(path, a.catalog) || isSameFile(path, PkbFileName(a.catalog)))) {
    complain(io) << "отчёт «" << path << "» заменил бы сам каталог; выберите другое имя\n";
    return kExitUsage;
  }
  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (const int status = openWhole(a.catalog, session, io); status != kExitOk)
    return status;
  const ReportRequest request{a.brief, !a.noFrames};
  try {
    if (toStandardOutput)
      return writeToStandardOutput(session.report(a.kind->kind, request), a, io);
  } catch (const StoreError& e) {
    complain(io) << e.what() << "\n";
    return kExitFailure;
  }
  if (const std::string problem = session.writeReport(a.kind->kind, path, request);
      !problem.empty()) {
    complain(io) << problem << "\n";
    return kExitFailure;
  }
  io.out << "Файл - ( " << path << " ) был создан\n";
  return kExitOk;
}

}  // namespace kestrova::cli

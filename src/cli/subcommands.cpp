#include "subcommands.h"

#include <array>

#include "argument_check.h"
#include "terminal_text.h"
#include "version.h"

namespace kestrova::cli {

int runList(const ParsedArgs& args, CliIo& io);
int runConvert(const ParsedArgs& args, CliIo& io);
int runSort(const ParsedArgs& args, CliIo& io);
int runOptions(const ParsedArgs& args, CliIo& io);
int runProbe(const ParsedArgs& args, CliIo& io);
int runAdd(const ParsedArgs& args, CliIo& io);
int runReport(const ParsedArgs& args, CliIo& io);
int runScan(const ParsedArgs& args, CliIo& io);
int runFind(const ParsedArgs& args, CliIo& io);
int runFrames(const ParsedArgs& args, CliIo& io);
int runStats(const ParsedArgs& args, CliIo& io);
int runDupes(const ParsedArgs& args, CliIo& io);

namespace {

constexpr OptionSpec kJson[] = {{"--json", "", "вывести в формате JSON"}};

constexpr OptionSpec kAddOptions[] = {
    {"--disc", "ИМЯ", "название диска"},
    {"--quality", "КАЧЕСТВО", "качество («DVD Rip», «TS» …)"},
    {"--type", "ТИП", "тип диска («CD», «DVD» …)"},
    {"--title", "НАЗВАНИЕ", "название фильма (для одного файла)"},
    {"--yes", "", "отвечать «да» на вопросы"},
};

constexpr OptionSpec kReportOptions[] = {
    {"--brief", "", "краткий список: название и качество"},
    {"--txt", "", "текстовый отчёт"},
    {"--html", "", "HTML-страница"},
    {"--browse", "", "страница каталога для просмотра, с кадрами фильмов"},
    {"--no-frames", "", "страница каталога без кадров"},
    {"--csv", "", "таблица CSV"},
    {"--raw", "", "в стандартный вывод — байты файла (Windows-1251), а не UTF-8"},
};

constexpr OptionSpec kScanOptions[] = {
    {"--disc", "ИМЯ", "название диска (по умолчанию — имя папки)"},
    {"--type", "ТИП", "тип диска (по умолчанию — по объёму файлов)"},
    {"--quality", "КАЧЕСТВО", "качество"},
    {"--frames", "", "снять кадры каждого добавленного фильма"},
    {"--yes", "", "отвечать «да» на вопросы"},
    {"--dry-run", "", "только показать, что будет добавлено"},
};

constexpr OptionSpec kFramesOptions[] = {
    {"--prune", "", "убрать кадры фильмов, которых нет в каталоге"},
    {"--dry-run", "", "только показать, что будет убрано"},
};

constexpr std::array kSubcommands{
    Subcommand{"list", "list [--json] КАТАЛОГ", "настройки и все диски с фильмами", kJson, "",
               runList},
    Subcommand{"convert",
               "convert ИЗ В",
               "прочитать каталог ИЗ и записать его в В (и в сжатый .pkb рядом)",
               {},
               "",
               runConvert},
    Subcommand{"sort", "sort КАТАЛОГ", "упорядочить диски и фильмы по названиям", {}, "", runSort},
    Subcommand{"options",
               "options КАТАЛОГ [ИМЯ=on|off …]",
               "показать или изменить настройки",
               {},
               "",
               runOptions},
    Subcommand{"probe", "probe [--json] ФАЙЛ…", "прочитать данные видеофайлов", kJson, "", runProbe,
               true},
    Subcommand{"add",
               "add КАТАЛОГ --disc ИМЯ --quality КАЧЕСТВО [--type ТИП] [--title НАЗВАНИЕ] [--yes] "
               "ФАЙЛ…",
               "добавить фильмы на диск", kAddOptions, "", runAdd, true},
    Subcommand{
        "report",
        "report КАТАЛОГ ФАЙЛ|- [--brief] [--txt|--html|--browse [--no-frames]|--csv] [--raw]",
        "список фильмов", kReportOptions, "  ФАЙЛ «-» — стандартный вывод, текст в UTF-8\n",
        runReport},
    Subcommand{"scan",
               "scan КАТАЛОГ ПАПКА [--disc ИМЯ] [--type ТИП] --quality КАЧЕСТВО [--frames] "
               "[--yes] [--dry-run]",
               "добавить диск целиком", kScanOptions, "", runScan, true},
    Subcommand{
        "find", "find КАТАЛОГ ТЕКСТ", "найти диски и фильмы по части названия", {}, "", runFind},
    Subcommand{"frames", "frames КАТАЛОГ ФАЙЛ… | frames КАТАЛОГ --prune [--dry-run]",
               "кадры фильмов рядом с каталогом", kFramesOptions, "", runFrames, true},
    Subcommand{"stats", "stats [--json] КАТАЛОГ", "объём, время, типы дисков, кодеки, заполнение",
               kJson, "", runStats},
    Subcommand{"dupes", "dupes [--json] КАТАЛОГ", "фильмы, записанные на нескольких дисках", kJson,
               "", runDupes},
};

void printUsage(std::ostream& os) {
  os << "Использование: kestrova-cli КОМАНДА [АРГУМЕНТЫ]\n\nКоманды:\n";
  for (const auto& s : kSubcommands)
    os << "  kestrova-cli " << s.synopsis << " — " << s.purpose << "\n";
}

}  // namespace

const Subcommand* subcommands(std::size_t& count) {
  count = kSubcommands.size();
  return kSubcommands.data();
}

int runCli(const Args& args, CliIo& io) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    printUsage(args.empty() ? io.err : io.out);
    return args.empty() ? kExitUsage : kExitOk;
  }
  if (args[0] == "--version" || args[0] == "-V") {
    io.out << "kestrova-cli " << kVersion << "\n";
    return kExitOk;
  }
  for (const auto& s : kSubcommands) {
    if (s.name != args[0])
      continue;
    const Args rest(args.begin() + 1, args.end());
    io.command = s.name;
    io.usage = s.synopsis;
    ParsedArgs parsed;
    const auto problem = parseArguments(rest, s.options, parsed);
    if (parsed.help) {
      io.out << "Использование: kestrova-cli " << s.synopsis << " — " << s.purpose << "\n\n"
             << "Ключи:\n"
             << optionsHelp(s.options) << s.notes;
      return kExitOk;
    }
    if (problem)
      return usageError(io, *problem);
    if (!s.readsNamedFiles) {
      for (const std::string& arg : rest) {
        if (const auto control = controlCharacterProblem(arg))
          return fail(io, "аргумент " + *control, kExitUsage);
      }
    }
    return s.run(parsed, io);
  }
  fail(io, "неизвестная команда «" + terminalText(args[0]) + "»");
  printUsage(io.err);
  return kExitUsage;
}

}  // namespace kestrova::cli

#include "subcommands.h"

#include <array>

#include "argument_check.h"

namespace kestrova::cli {

int runList(const Args& args, CliIo& io);
int runConvert(const Args& args, CliIo& io);
int runSort(const Args& args, CliIo& io);
int runOptions(const Args& args, CliIo& io);
int runProbe(const Args& args, CliIo& io);
int runAdd(const Args& args, CliIo& io);
int runReport(const Args& args, CliIo& io);
int runScan(const Args& args, CliIo& io);
int runFind(const Args& args, CliIo& io);
int runFrames(const Args& args, CliIo& io);
int runStats(const Args& args, CliIo& io);
int runDupes(const Args& args, CliIo& io);

namespace {

constexpr std::array kSubcommands{
    Subcommand{"list", "list [--json] КАТАЛОГ — настройки и все диски с фильмами", runList},
    Subcommand{"convert",
               "convert ИЗ В — прочитать каталог ИЗ и записать его в В (и в сжатый .pkb рядом)",
               runConvert},
    Subcommand{"sort", "sort КАТАЛОГ — упорядочить диски и фильмы по названиям", runSort},
    Subcommand{"options", "options КАТАЛОГ [ИМЯ=on|off …] — показать или изменить настройки",
               runOptions},
    Subcommand{"probe", "probe [--json] ФАЙЛ…", runProbe},
    Subcommand{"add",
               "add КАТАЛОГ --disc ИМЯ --quality КАЧЕСТВО [--type ТИП] [--title НАЗВАНИЕ] [--yes] "
               "ФАЙЛ…",
               runAdd},
    Subcommand{"report", "report КАТАЛОГ ФАЙЛ [--brief] [--txt|--html|--browse|--csv]", runReport},
    Subcommand{"scan",
               "scan КАТАЛОГ ПАПКА [--disc ИМЯ] [--type ТИП] --quality КАЧЕСТВО [--yes] "
               "[--dry-run]",
               runScan},
    Subcommand{"find", "find КАТАЛОГ ТЕКСТ", runFind},
    Subcommand{"frames",
               "frames КАТАЛОГ ФАЙЛ… | frames КАТАЛОГ --prune [--dry-run] — кадры фильмов "
               "рядом с каталогом",
               runFrames},
    Subcommand{"stats", "stats [--json] КАТАЛОГ — объём, время, типы дисков, кодеки, заполнение",
               runStats},
    Subcommand{"dupes", "dupes [--json] КАТАЛОГ — фильмы, записанные на нескольких дисках",
               runDupes},
};

void printUsage(std::ostream& os) {
  os << "Использование: kestrova-cli КОМАНДА [АРГУМЕНТЫ]\n\nКоманды:\n";
  for (const auto& s : kSubcommands)
    os << "  kestrova-cli " << s.usage << "\n";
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
  for (const auto& s : kSubcommands) {
    if (s.name != args[0])
      continue;
    const Args rest(args.begin() + 1, args.end());
    if (const auto problem = controlCharacterProblem(rest)) {
      io.err << "kestrova-cli " << s.name << ": " << *problem << "\n";
      return kExitUsage;
    }
    return s.run(rest, io);
  }
  io.err << "kestrova-cli: неизвестная команда «" << args[0] << "»\n";
  printUsage(io.err);
  return kExitUsage;
}

}  // namespace kestrova::cli

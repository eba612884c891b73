#include "subcommands.h"

#include <array>

#include "argument_check.h"
#include "version.h"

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
    Subcommand{"list", "list [--json] КАТАЛОГ — настройки и все диски с фильмами",
               "  --json   вывести в формате JSON\n", runList},
    Subcommand{"convert",
               "convert ИЗ В — прочитать каталог ИЗ и записать его в В (и в сжатый .pkb рядом)", "",
               runConvert},
    Subcommand{"sort", "sort КАТАЛОГ — упорядочить диски и фильмы по названиям", "", runSort},
    Subcommand{"options", "options КАТАЛОГ [ИМЯ=on|off …] — показать или изменить настройки", "",
               runOptions},
    Subcommand{"probe", "probe [--json] ФАЙЛ… — прочитать данные видеофайлов",
               "  --json   вывести в формате JSON\n", runProbe, true},
    Subcommand{"add",
               "add КАТАЛОГ --disc ИМЯ --quality КАЧЕСТВО [--type ТИП] [--title НАЗВАНИЕ] [--yes] "
               "ФАЙЛ… — добавить фильмы на диск",
               "  --disc ИМЯ          название диска\n"
               "  --quality КАЧЕСТВО  качество («DVD Rip», «TS» …)\n"
               "  --type ТИП          тип диска («CD», «DVD» …)\n"
               "  --title НАЗВАНИЕ    название фильма (для одного файла)\n"
               "  --yes               отвечать «да» на вопросы\n",
               runAdd, true},
    Subcommand{"report",
               "report КАТАЛОГ ФАЙЛ|- [--brief] [--txt|--html|--browse [--no-frames]|--csv] — "
               "список фильмов",
               "  --brief      краткий список: название и качество\n"
               "  --txt        текстовый отчёт\n"
               "  --html       HTML-страница\n"
               "  --browse     страница каталога для просмотра, с кадрами фильмов\n"
               "  --no-frames  страница каталога без кадров\n"
               "  --csv        таблица CSV\n"
               "  ФАЙЛ «-» — стандартный вывод\n",
               runReport},
    Subcommand{"scan",
               "scan КАТАЛОГ ПАПКА [--disc ИМЯ] [--type ТИП] --quality КАЧЕСТВО [--frames] "
               "[--yes] [--dry-run] — добавить диск целиком",
               "  --disc ИМЯ          название диска (по умолчанию — имя папки)\n"
               "  --type ТИП          тип диска (по умолчанию — по объёму файлов)\n"
               "  --quality КАЧЕСТВО  качество\n"
               "  --frames            снять кадры каждого добавленного фильма\n"
               "  --yes               отвечать «да» на вопросы\n"
               "  --dry-run           только показать, что будет добавлено\n",
               runScan, true},
    Subcommand{"find", "find КАТАЛОГ ТЕКСТ — найти диски и фильмы по части названия", "", runFind},
    Subcommand{"frames",
               "frames КАТАЛОГ ФАЙЛ… | frames КАТАЛОГ --prune [--dry-run] — кадры фильмов "
               "рядом с каталогом",
               "  --prune    убрать кадры фильмов, которых нет в каталоге\n"
               "  --dry-run  только показать, что будет убрано\n",
               runFrames, true},
    Subcommand{"stats", "stats [--json] КАТАЛОГ — объём, время, типы дисков, кодеки, заполнение",
               "  --json   вывести в формате JSON\n", runStats},
    Subcommand{"dupes", "dupes [--json] КАТАЛОГ — фильмы, записанные на нескольких дисках",
               "  --json   вывести в формате JSON\n", runDupes},
};

// Whether the user asks for help: "--help" or "-h" before any "--".
bool asksForHelp(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--")
      return false;
    if (a == "--help" || a == "-h")
      return true;
  }
  return false;
}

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
  if (args[0] == "--version" || args[0] == "-V") {
    io.out << "kestrova-cli " << kVersion << "\n";
    return kExitOk;
  }
  for (const auto& s : kSubcommands) {
    if (s.name != args[0])
      continue;
    const Args rest(args.begin() + 1, args.end());
    if (asksForHelp(rest)) {
      io.out << "Использование: kestrova-cli " << s.usage << "\n";
      if (!s.options.empty())
        io.out << "\nКлючи:\n" << s.options;
      io.out << "  --help   эта справка\n  --       конец ключей: дальше только имена\n";
      return kExitOk;
    }
    if (!s.readsNamedFiles) {
      for (const std::string& arg : rest) {
        if (const auto problem = controlCharacterProblem(arg)) {
          io.err << "kestrova-cli " << s.name << ": аргумент " << *problem << "\n";
          return kExitUsage;
        }
      }
    }
    return s.run(rest, io);
  }
  io.err << "kestrova-cli: неизвестная команда «" << args[0] << "»\n";
  printUsage(io.err);
  return kExitUsage;
}

}  // namespace kestrova::cli

/*
 * Holds the command table of kestrova-cli and sends a command line to the entry it names. The
 * option lists, operand lists and report texts are set up first, because the entries of
 * kSubcommands only refer to them through spans and string views. runCli matches the first
 * argument against that table, parses the rest with the entry's options, answers help, refuses bad
 * arguments and then calls the entry's function, whose result becomes the exit status. The usage
 * text is made from the same entries, and the accessor functions hand the tables out without
 * copying them.
 */
#include "subcommands.h"

#include <array>
#include <string>
#include <vector>

#include "argument_check.h"
#include "reports/report_kinds.h"
#include "terminal_text.h"
#include "version.h"

namespace kestrova::cli {

// These stand outside the unnamed namespace below on purpose. Declared inside it they would have
// internal linkage and name different functions, so the table could not link to definitions in
// other source files.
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
int runSet(const ParsedArgs& args, CliIo& io);

namespace {

using enum ArgumentKind;

// Shared by list, probe, stats and dupes, so a change of wording here shows in the help of all
// four. The empty second text marks a switch that takes no value.
constexpr OptionSpec kJson[] = {
    {"--json", "", "вывести в формате JSON", "prints JSON, the same under every locale"}};

// An entry gives the option, the placeholder of its value, the Russian help text and the English
// manual text. The kind at the end is given just for values with a kind of their own, here Quality
// and DiscType; free texts such as the title leave it out. The word "(required)" is part of the
// text for the reader, and no entry sets a member for it.
constexpr OptionSpec kAddOptions[] = {
    {"--disc", "ИМЯ", "название диска", "the disc to file the films under (required)"},
    {"--quality", "КАЧЕСТВО", "качество («DVD Rip», «TS» …)", "the rip quality (required)",
     Quality},
    {"--type", "ТИП", "тип диска («CD», «DVD» …)",
     "the disc type; without it a file larger than 702 MB is \"DVD\" and a smaller one is "
     "refused",
     DiscType},
    {"--title", "НАЗВАНИЕ", "название фильма (для одного файла)",
     "replaces the title taken from the file name (one file only)"},
    {"--yes", "", "отвечать «да» на вопросы",
     "answers Yes to every question (\"Диск уже сушествует\", \"Предупреждение\"); without it "
     "they are asked on the terminal, and without a terminal the answer is No"},
};

// The report command's options, synopsis and page follow the table of report kinds: a
// switch per kind, --no-frames after a kind that carries frames.
std::span<const OptionSpec> reportOptions() {
  // Built once, on the first call, and kept for the life of the program: the returned span and the
  // table entry that stores it point into this vector, so it must not change afterwards. The
  // order, --brief, the kinds, then --raw, is also the order of the synopsis; keep the two alike.
  static const std::vector<OptionSpec> options = [] {
    std::vector<OptionSpec> o;
    o.push_back({"--brief", "", "краткий список: название и качество",
                 "titles only, whatever the catalog's own brief-report option says"});
    for (const ReportKindInfo& kind : reportKinds()) {
      o.push_back({kind.option, "", kind.help, kind.manual});
      // Has to follow its kind directly, as reportSynopsis() also writes --no-frames right behind
      // the kind it belongs to.
      if (kind.takesFrames) {
        o.push_back({"--no-frames", "", "страница каталога без кадров",
                     "leaves the frames out of the page"});
      }
    }
    o.push_back({"--raw", "", "в стандартный вывод — байты файла (Windows-1251), а не UTF-8",
                 "with FILE \"-\": the file's Windows-1251 bytes instead of UTF-8"});
    return o;
  }();
  return options;
}

const std::string& reportSynopsis() {
  // The string is static because the table keeps only a view of it; a local string would leave
  // that view dangling.
  static const std::string synopsis = [] {
    std::string kinds;
    for (const ReportKindInfo& kind : reportKinds()) {
      // The separator goes in front of each kind but the first. Kinds --one, --two (with
      // takesFrames) and --three give "--one|--two [--no-frames]|--three", which the return line
      // puts in brackets between [--brief] and [--raw].
      kinds += (kinds.empty() ? "" : "|") + std::string(kind.option);
      if (kind.takesFrames)
        kinds += " [--no-frames]";
    }
    return "report КАТАЛОГ ФАЙЛ|- [--brief] [" + kinds + "] [--raw]";
  }();
  return synopsis;
}

const std::string& reportManual() {
  static const std::string manual = [] {
    std::string names;
    for (const ReportKindInfo& kind : reportKinds()) {
      // A kind may be chosen by several extensions or by none, and one with an empty namedBy adds
      // nothing to the sentence. Kinds named by {.x, .y} and {.z} give ".x, .y, .z", in table
      // order.
      for (const std::string_view extension : kind.namedBy)
        names += (names.empty() ? "" : ", ") + std::string(extension);
    }
    return "Writes the catalog as a report. Without a kind the name of FILE chooses it (" + names +
           ", in any letter case). A FILE that is a catalog, whatever its name (a backup "
           "films.pkb.bak, a copy other.dat), is refused. FILE \"-\" writes the report to "
           "standard output: the text list and the HTML page in UTF-8 (the page's charset says "
           "so); on a terminal, control characters are shown as \"?\".";
  }();
  return manual;
}

// Here --disc is optional, unlike in add, since the folder's name stands in for it; --quality has
// no such source and stays required.
constexpr OptionSpec kScanOptions[] = {
    {"--disc", "ИМЯ", "название диска (по умолчанию — имя папки)",
     "the disc name instead of the folder's name"},
    {"--type", "ТИП", "тип диска (по умолчанию — по объёму файлов)",
     "the disc type instead of the one the files' total size proposes", DiscType},
    {"--quality", "КАЧЕСТВО", "качество", "the rip quality (required)", Quality},
    {"--frames", "", "снять кадры каждого добавленного фильма",
     "also takes six frames of every film added into the frames folder beside the catalog "
     "(films.pkb gives films.frames/); a film whose frames cannot be taken stays filed, is "
     "named, and the command ends with status 1"},
    {"--yes", "", "отвечать «да» на вопросы", "answers Yes to every question"},
    {"--dry-run", "", "только показать, что будет добавлено",
     "prints the disc fields and what would be added, and writes nothing"},
};

// That --dry-run belongs with --prune is said in the texts alone: the two are separate switches in
// this list, and nothing in it ties one to the other.
constexpr OptionSpec kFramesOptions[] = {
    {"--prune", "", "убрать кадры фильмов, которых нет в каталоге",
     "removes the frames of films no longer in the catalog, naming each file"},
    {"--dry-run", "", "только показать, что будет убрано", "with --prune: only names them"},
};

// The value is one argument holding a comma-separated list, such as "Director,Cast", so --in is
// given once for several fields.
constexpr OptionSpec kFindOptions[] = {
    {"--in", "ПОЛЯ", "искать в полях фильма (Director,Cast …), а не в названиях",
     "looks for TEXT in the films' FIELDS instead of the names: their JSON names joined with "
     "commas (Title, DiscName, Year, Genre, Director, Cast, Country, Notes …), letter case "
     "aside; each film found is printed once, with the first field that holds TEXT"},
};

constexpr OptionSpec kSetOptions[] = {
    {"--disc", "ИМЯ", "диск фильма", "the film's disc (required)"},
    {"--film", "НАЗВАНИЕ", "название фильма", "the film's title (required)"},
};

// Operand lists, in the order the names are given on the command line. They are named arrays
// because Subcommand::operands is a span and owns nothing, so its elements need static storage.
// With lastRepeats the last kind covers all further names: "add films.pkb a.avi b.avi" reads as
// Catalog, Film, Film. kCatalogText serves both find, which takes one text, and set, where the
// Text repeats for each FIELD=VALUE.
constexpr ArgumentKind kCatalog[] = {Catalog};
constexpr ArgumentKind kTwoCatalogs[] = {Catalog, Catalog};
constexpr ArgumentKind kCatalogSettings[] = {Catalog, OptionSetting};
constexpr ArgumentKind kFilms[] = {Film};
constexpr ArgumentKind kCatalogFilms[] = {Catalog, Film};
constexpr ArgumentKind kCatalogReport[] = {Catalog, Report};
constexpr ArgumentKind kCatalogFolder[] = {Catalog, Folder};
constexpr ArgumentKind kCatalogText[] = {Catalog, Text};

// The array's length is deduced, so a new entry needs no count changed. It is const and not
// constexpr because the report entry calls functions that build their texts at run time.
// Designated initializers must keep the order in which Subcommand declares its members, and a
// member left out takes its default: no options, no notes, a single last operand, control
// characters refused. Each entry must set run, whose default is null and which runCli calls
// without a check. Lines in notes bring their own indent and line end.
const std::array kSubcommands{
    Subcommand{
        .name = "list",
        .synopsis = "list [--json] КАТАЛОГ",
        .purpose = "настройки и все диски с фильмами",
        .options = kJson,
        .run = runList,
        .operands = kCatalog,
        .manual = "The five options and every disc with its films, in tree order, in Russian.",
    },
    Subcommand{
        .name = "convert",
        .synopsis = "convert ИЗ В",
        .purpose = "прочитать каталог ИЗ и записать его в В (и в сжатый .pkb рядом)",
        .run = runConvert,
        .operands = kTwoCatalogs,
        .manual = "Reads FROM and writes it as TO, and the compressed .pkb beside it.",
    },
    Subcommand{
        .name = "sort",
        .synopsis = "sort КАТАЛОГ",
        .purpose = "упорядочить диски и фильмы по названиям",
        .run = runSort,
        .operands = kCatalog,
        .manual = "Puts discs and films in name order and saves the catalog.",
    },
    Subcommand{
        .name = "options",
        .synopsis = "options КАТАЛОГ [ИМЯ=on|off …]",
        .purpose = "показать или изменить настройки",
        .run = runOptions,
        .operands = kCatalogSettings,
        .lastRepeats = true,
        .manual = "Shows the five options, or sets them: AutoSaveCB, SortCB, AddToDiscCB, "
                  "RemDiscCB, EasyGenCB, each on or off. Every setting is checked before the "
                  "catalog is touched.",
    },
    Subcommand{
        .name = "probe",
        .synopsis = "probe [--json] ФАЙЛ…",
        .purpose = "прочитать данные видеофайлов",
        .options = kJson,
        .run = runProbe,
        .readsNamedFiles = true,
        .operands = kFilms,
        .lastRepeats = true,
        .manual = "Reads the header of each film (an AVI file, any other common container, a "
                  "DVD-Video folder) and prints the film's texts under the window's labels, "
                  "numbers with the locale's decimal separator, then what is known about the "
                  "film (a movie NFO beside it, the container's tags, a year in its name). A "
                  "file that cannot be opened "
                  "is named with the system's reason (\"нет такого файла\", \"нет доступа\"); "
                  "the others are still probed.",
    },
    Subcommand{
        .name = "add",
        .synopsis = "add КАТАЛОГ --disc ИМЯ --quality КАЧЕСТВО [--type ТИП] [--title НАЗВАНИЕ] "
                    "[--yes] ФАЙЛ…",
        .purpose = "добавить фильмы на диск",
        .options = kAddOptions,
        .run = runAdd,
        .readsNamedFiles = true,
        .operands = kCatalogFilms,
        .lastRepeats = true,
        .manual = "Files films under the disc NAME by the rules of the window's \"Добавить\": "
                  "the four required fields, the same film already filed, a film of the same "
                  "title, an existing disc. A film takes the title of a movie NFO beside it when "
                  "it has one, and what is known about it. A catalog that does not exist is "
                  "created. A save that fails is an error naming the folder that could not be "
                  "written. After the save, the poster beside each film added (FILM-poster.jpg, "
                  "poster.jpg, folder.jpg, cover.jpg) is kept in the frames folder.",
    },
    Subcommand{
        .name = "report",
        .synopsis = reportSynopsis(),
        .purpose = "список фильмов",
        .options = reportOptions(),
        .notes = "  ФАЙЛ «-» — стандартный вывод, текст в UTF-8\n",
        .run = runReport,
        .operands = kCatalogReport,
        .manual = reportManual(),
    },
    Subcommand{
        .name = "scan",
        .synopsis = "scan КАТАЛОГ ПАПКА [--disc ИМЯ] [--type ТИП] --quality КАЧЕСТВО [--frames] "
                    "[--yes] [--dry-run]",
        .purpose = "добавить диск целиком",
        .options = kScanOptions,
        .run = runScan,
        .readsNamedFiles = true,
        .operands = kCatalogFolder,
        .manual = "Adds every film of FOLDER and its subfolders as one disc; the disc name and "
                  "type are proposed from the folder's name and the files' total size. The "
                  "poster beside each film added is kept as add keeps it.",
    },
    Subcommand{
        .name = "find",
        .synopsis = "find КАТАЛОГ ТЕКСТ [--in ПОЛЯ]",
        .purpose = "найти диски и фильмы по части названия или в полях фильма",
        .options = kFindOptions,
        .run = runFind,
        .operands = kCatalogText,
        .manual = "Prints every disc and film whose name contains TEXT, in the tree's order; "
                  "Latin and Cyrillic letters match without regard to case. With --in, the "
                  "films whose named fields contain TEXT, each with the field and its text. "
                  "Exit status as grep's: 0 when something was found, 1 when nothing was, 2 "
                  "for an error.",
    },
    Subcommand{
        .name = "set",
        .synopsis = "set КАТАЛОГ --disc ИМЯ --film НАЗВАНИЕ ПОЛЕ=ЗНАЧЕНИЕ…",
        .purpose = "изменить сведения о фильме: год, жанр, режиссёра …",
        .options = kSetOptions,
        .notes = "  ПОЛЕ: Year, OriginalTitle, Genre, Director, Cast, Country, Rating, Plot, "
                 "Notes;\n  пустое ЗНАЧЕНИЕ очищает поле\n",
        .run = runSet,
        .operands = kCatalogText,
        .lastRepeats = true,
        .manual = "Gives the film TITLE of the disc NAME (both found without regard to letter "
                  "case) new texts of its description, each FIELD=VALUE: Year (four digits "
                  "first), OriginalTitle, Genre, Director, Cast, Country, Rating (0 to 10, one "
                  "decimal), Plot, Notes. An empty VALUE clears the field. A disc or film that "
                  "is not found, or a title that names several films of the disc, is an error "
                  "and nothing is changed. The catalog is locked and saved as by add.",
    },
    Subcommand{
        .name = "frames",
        .synopsis = "frames КАТАЛОГ ФАЙЛ… | frames КАТАЛОГ --prune [--dry-run]",
        .purpose = "кадры фильмов рядом с каталогом",
        .options = kFramesOptions,
        .run = runFrames,
        .readsNamedFiles = true,
        .operands = kCatalogFilms,
        .lastRepeats = true,
        .manual = "Takes six frames of the film each FILE is into the frames folder beside the "
                  "catalog, and the poster beside the file when there is one; a file whose "
                  "film is not in the catalog is named and skipped. "
                  "Writers of frames and the clean-up take turns with every other writer of "
                  "the catalog. A frames folder that is a link, or a frame that is one, is "
                  "refused: nothing is written or removed through it. A film's frames are "
                  "written all or none.",
    },
    Subcommand{
        .name = "stats",
        .synopsis = "stats [--json] КАТАЛОГ",
        .purpose = "объём, время, типы дисков, кодеки, заполнение",
        .options = kJson,
        .run = runStats,
        .operands = kCatalog,
        .manual = "The catalog's figures: discs, films, total size and time, counts by disc "
                  "type, quality, codec and resolution, and how full each disc is.",
    },
    Subcommand{
        .name = "dupes",
        .synopsis = "dupes [--json] КАТАЛОГ",
        .purpose = "фильмы, записанные на нескольких дисках",
        .options = kJson,
        .run = runDupes,
        .operands = kCatalog,
        .manual = "Films filed on more than one disc, the best copy of each first.",
    },
};

// These are the general meanings. find departs from them, with 1 for nothing found and 2 for an
// error, and says so in its own manual text, so a change here should be compared with that
// paragraph.
constexpr ExitStatus kExitStatuses[] = {
    {kExitOk, "The command did what was asked (a question answered No included)."},
    {kExitFailure,
     "A failure: a missing or unreadable catalog, a file that could not be probed or was "
     "refused, a target that could not be written, output that could not be written, a "
     "catalog read only in part."},
    {kExitUsage, "A wrong command line: an unknown command or option, a missing value."},
};

// Covers each placeholder word used in the synopses and in the usage line, so a synopsis with a
// new word needs a new pair here. Different forms of a word are separate entries: ПОЛЯ is FIELDS
// and ПОЛЕ is FIELD, which makes ПОЛЕ=ЗНАЧЕНИЕ read FIELD=VALUE.
constexpr Placeholder kPlaceholders[] = {
    {"КАТАЛОГ", "CATALOG"},  {"ФАЙЛ", "FILE"},  {"ПАПКА", "FOLDER"},    {"ИМЯ", "NAME"},
    {"КАЧЕСТВО", "QUALITY"}, {"ТИП", "TYPE"},   {"НАЗВАНИЕ", "TITLE"},  {"ТЕКСТ", "TEXT"},
    {"ИЗ", "FROM"},          {"В", "TO"},       {"КОМАНДА", "COMMAND"}, {"АРГУМЕНТЫ", "ARGUMENTS"},
    {"ПОЛЯ", "FIELDS"},      {"ПОЛЕ", "FIELD"}, {"ЗНАЧЕНИЕ", "VALUE"},
};

// The stream is a parameter because the same text is an answer on standard output when asked for
// and part of an error otherwise.
void printUsage(std::ostream& os) {
  os << "Использование: kestrova-cli КОМАНДА [АРГУМЕНТЫ]\n\nКоманды:\n";
  for (const auto& s : kSubcommands)
    os << "  kestrova-cli " << s.synopsis << " — " << s.purpose << "\n";
}

}  // namespace

std::span<const ExitStatus> exitStatuses() {
  return kExitStatuses;
}

std::span<const Placeholder> placeholders() {
  return kPlaceholders;
}

// Gives the table as a pointer and a length; the pointer stays valid while the program runs, and
// the caller must not free it.
const Subcommand* subcommands(std::size_t& count) {
  count = kSubcommands.size();
  return kSubcommands.data();
}

// The program's own switches are looked at only in first place. After a subcommand's name, --help
// belongs to that subcommand, and --version is just another argument for its parser.
int runCli(const Args& args, CliIo& io) {
  // The test for empty comes first, as args[0] may not be read without arguments. An empty command
  // line prints the same usage but counts as an error: it goes to io.err with kExitUsage, while
  // --help goes to io.out with kExitOk.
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
    // Set before parsing, so that errors reported from here on, including those of the command
    // itself, find the subcommand's name and synopsis in io.
    io.command = s.name;
    io.usage = s.synopsis;
    ParsedArgs parsed;
    const auto problem = parseArguments(rest, s.options, parsed);
    // Looked at before problem, so a request for help is answered even when the parser also found
    // something wrong with the line.
    if (parsed.help) {
      io.out << "Использование: kestrova-cli " << s.synopsis << " — " << s.purpose << "\n\n"
             << "Ключи:\n"
             << optionsHelp(s.options) << s.notes;
      return kExitOk;
    }
    if (problem)
      return usageError(io, *problem);
    if (!s.readsNamedFiles) {
      // Goes through the raw arguments and not the parsed ones, so option values and plain names
      // are both covered: for set, the value of --disc as well as each FIELD=VALUE. The first one
      // refused ends the run before the command has touched a catalog.
      for (const std::string& arg : rest) {
        if (const auto control = controlCharacterProblem(arg))
          return fail(io, "аргумент " + *control, kExitUsage);
      }
    }
    return s.run(parsed, io);
  }
  // The word is shown through terminalText because it comes straight from the command line and may
  // hold control characters. The result of fail is dropped: the usage text still has to follow,
  // and the status here is kExitUsage.
  fail(io, "неизвестная команда «" + terminalText(args[0]) + "»");
  printUsage(io.err);
  return kExitUsage;
}

}  // namespace kestrova::cli

#include "subcommands.h"

#include <array>

namespace kestrova::cli {

int runProbe(const Args& args, CliIo& io);
int runAdd(const Args& args, CliIo& io);

namespace {

constexpr std::array kSubcommands{
    Subcommand{"probe", "probe [--json] ФАЙЛ…", runProbe},
    Subcommand{"add",
               "add КАТАЛОГ --disc ИМЯ --quality КАЧЕСТВО [--type ТИП] [--title НАЗВАНИЕ] [--yes] "
               "ФАЙЛ…",
               runAdd},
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
    if (s.name == args[0])
      return s.run(Args(args.begin() + 1, args.end()), io);
  }
  io.err << "kestrova-cli: неизвестная команда «" << args[0] << "»\n";
  printUsage(io.err);
  return kExitUsage;
}

}  // namespace kestrova::cli

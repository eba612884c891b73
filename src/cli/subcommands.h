#pragma once

#include <string_view>

#include "cli_io.h"

namespace kestrova::cli {

// One entry of kestrova-cli: adding a subcommand is one line in the table of
// subcommands.cpp. "SUB --help" and "SUB -h" are answered here from `usage` and `options`
// for every subcommand, before `run` is called.
struct Subcommand {
  std::string_view name;
  std::string_view usage;    // the synopsis after "kestrova-cli ", with a short purpose
  std::string_view options;  // one line per option, for --help; may be empty
  int (*run)(const Args& args, CliIo& io);
  // Control characters are refused in every argument (texts for the catalog, names of files
  // to be made), except by a subcommand that reads existing files named by the user: it
  // checks its own texts and the files it writes.
  bool readsNamedFiles = false;
};

// Every subcommand of kestrova-cli, in the order the help lists them.
const Subcommand* subcommands(std::size_t& count);

// Runs the command line (without the program name); what main() calls.
int runCli(const Args& args, CliIo& io);

}  // namespace kestrova::cli

#pragma once

#include <string_view>

#include "cli_io.h"

namespace kestrova::cli {

struct Subcommand {
  std::string_view name;
  std::string_view usage;
  int (*run)(const Args& args, CliIo& io);
};

// Every subcommand of kestrova-cli, in the order the help lists them.
const Subcommand* subcommands(std::size_t& count);

// Runs the command line (without the program name); what main() calls.
int runCli(const Args& args, CliIo& io);

}  // namespace kestrova::cli

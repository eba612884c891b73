#pragma once

#include <sstream>
#include <string>

#include "cli_io.h"
#include "subcommands.h"

namespace kestrova::test {

// What a kestrova-cli run in this process gave: its exit status and what it wrote.
struct CliRun {
  int code;
  std::string out, err;
};

// Runs kestrova-cli in this process with `args` (the subcommand first), standard input
// empty and no terminal.
inline CliRun runCliInProcess(const cli::Args& args) {
  std::ostringstream out, err;
  std::istringstream in;
  cli::CliIo io{out, err, in};
  const int code = cli::runCli(args, io);
  return {code, out.str(), err.str()};
}

}  // namespace kestrova::test

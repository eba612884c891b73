#pragma once

#include <iostream>
#include <string>
#include <vector>

namespace kestrova::cli {

// The terminal of one run: the subcommands write through this so tests can run them
// in-process. Texts on these streams are UTF-8.
struct CliIo {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  bool interactive = false;  // standard input and error are a terminal
};

using Args = std::vector<std::string>;

// Exit statuses of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the work failed (a file, a film)
inline constexpr int kExitUsage = 2;    // the command line was wrong

}  // namespace kestrova::cli

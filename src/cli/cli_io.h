#pragma once

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

// The terminal of one run: the subcommands write through this so tests can run them
// in-process. Texts on these streams are UTF-8.
struct CliIo {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  bool interactive = false;  // standard input and error are a terminal
  // The subcommand being run ("add" …), which begins each of its messages, and its synopsis.
  std::string_view command = {};
  std::string_view usage = {};
  bool outputIsTerminal = false;  // standard output is a terminal
};

using Args = std::vector<std::string>;

// Exit statuses of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the work failed (a file, a film)
inline constexpr int kExitUsage = 2;    // the command line was wrong

// Standard error after the one prefix of every message: "kestrova-cli SUB: ".
inline std::ostream& complain(CliIo& io) {
  io.err << "kestrova-cli" << (io.command.empty() ? "" : " ") << io.command << ": ";
  return io.err;
}

// The message on its own line after the prefix; returns `status`.
inline int fail(CliIo& io, std::string_view message, int status = kExitFailure) {
  complain(io) << message << "\n";
  return status;
}

// A command line the subcommand cannot take: the message and the subcommand's synopsis.
inline int usageError(CliIo& io, std::string_view message) {
  complain(io) << message << "\nИспользование: kestrova-cli " << io.usage << "\n";
  return kExitUsage;
}

}  // namespace kestrova::cli

#pragma once

#include <span>
#include <string_view>

#include "argument_check.h"
#include "cli_io.h"

namespace kestrova::cli {

// One entry of kestrova-cli: adding a subcommand is one entry in the table of
// subcommands.cpp. Its options are read by the one parser (parseArguments) before `run` is
// called, "SUB --help" and "SUB -h" are answered from the same entry, and the man page and
// the shell completion are made from it at build time (src/cli/reference).
struct Subcommand {
  std::string_view name;
  std::string_view synopsis;  // after "kestrova-cli "
  std::string_view purpose;
  std::span<const OptionSpec> options = {};
  std::string_view notes = {};  // lines for --help after the options; may be empty
  int (*run)(const ParsedArgs& args, CliIo& io) = nullptr;
  // Control characters are refused in every argument (texts for the catalog, names of files
  // to be made), except by a subcommand that reads existing files named by the user: it
  // checks its own texts and the files it writes.
  bool readsNamedFiles = false;
  // The names it takes, in order; the last may be given again and again when `lastRepeats`.
  std::span<const ArgumentKind> operands = {};
  bool lastRepeats = false;
  std::string_view manual = {};  // the man page's paragraph about it, in English
};

// One exit status of kestrova-cli and what it means, for the man page.
struct ExitStatus {
  int code;
  std::string_view manual;
};
std::span<const ExitStatus> exitStatuses();

// A placeholder of the synopses and the options ("КАТАЛОГ") and its word in the man page
// ("CATALOG").
struct Placeholder {
  std::string_view shown;
  std::string_view manual;
};
std::span<const Placeholder> placeholders();

// Every subcommand of kestrova-cli, in the order the help lists them.
const Subcommand* subcommands(std::size_t& count);

// Runs the command line (without the program name); what main() calls.
int runCli(const Args& args, CliIo& io);

}  // namespace kestrova::cli

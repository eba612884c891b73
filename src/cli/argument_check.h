#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_io.h"

namespace kestrova::cli {

// What a name on the command line, or an option's value, stands for: the shell completion
// offers what fits it, and the man page names it.
enum class ArgumentKind {
  Text,           // anything typed: a disc name, a title, a text to find
  Catalog,        // a catalog file
  Film,           // a film file or a DVD-Video folder
  Folder,         // a folder to scan
  Report,         // a report file to write
  OptionSetting,  // NAME=on or NAME=off
  DiscType,       // "CD", "DVD" …
  Quality,        // "DVD Rip", "TS" …
};

// One option of a subcommand. The same entry reads the command line, writes the help, the
// man page and the shell completion.
struct OptionSpec {
  std::string_view name;   // "--disc"
  std::string_view value;  // the placeholder of its value ("ИМЯ"); empty for a switch
  std::string_view help;
  std::string_view manual = {};            // the man page's sentence, in English
  ArgumentKind kind = ArgumentKind::Text;  // what its value stands for
};

// A command line read by a subcommand's options.
struct ParsedArgs {
  std::vector<std::string> names;  // everything that is not an option, in order
  std::vector<std::pair<std::string_view, std::string>> given;  // option, value ("" for a switch)
  bool help = false;                                            // "--help" or "-h"

  bool has(std::string_view option) const;
  // The value given last to `option`; nullopt when it was not given.
  std::optional<std::string> value(std::string_view option) const;
};

// Reads `args` by `options`, the same way for every subcommand: "--" ends the options, so
// that every argument after it is a name whatever it starts with; "-" alone is a name (for
// some, standard output); "--name=value" and "--name value" give a value; "--help" and
// "-h" ask for help. Any other argument that starts with "-" is refused. Returns the
// message for the user, or nullopt when the command line is sound (or asks for help).
std::optional<std::string> parseArguments(const std::vector<std::string>& args,
                                          std::span<const OptionSpec> options, ParsedArgs& out);

// The options every subcommand takes besides its own: "--help" and "--".
std::span<const OptionSpec> commonOptions();

// The options' lines for --help, their descriptions aligned, ending with --help and "--".
std::string optionsHelp(std::span<const OptionSpec> options);

// A line break, a tab or any other control character does not belong in a catalog text (the
// catalog file would keep a blank in its place), so a disc name, quality, type or title given
// on the command line that holds one is refused before anything is read or written. File
// names are another matter: a file that exists is a file, whatever its name holds. The
// message for the user, or nullopt when the text is sound.
std::optional<std::string> controlCharacterProblem(const std::string& text);

// One catalog text given on the command line (UTF-8) as Windows-1251 bytes, or nullopt
// having told the user, under `what`, why it is refused: a control character, bytes that
// are not UTF-8, or characters that Windows-1251 lacks (they would be stored as "?").
std::optional<std::string> catalogText(std::string_view what, const std::string& utf8, CliIo& io);

// The catalog texts given as options, as Windows-1251 bytes; nullopt for one not given.
struct CatalogTexts {
  std::optional<std::string> disc;     // --disc
  std::optional<std::string> type;     // --type
  std::optional<std::string> quality;  // --quality
  std::optional<std::string> title;    // --title
};

// Reads the catalog texts among the options, or returns nullopt having told the user of
// each one refused: a control character, bytes that are not UTF-8, or characters that
// Windows-1251 lacks (they would be stored as "?").
std::optional<CatalogTexts> catalogTextArguments(const ParsedArgs& args, CliIo& io);

}  // namespace kestrova::cli

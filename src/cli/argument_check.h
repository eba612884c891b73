#pragma once

#include <optional>
#include <string>

#include "cli_io.h"

namespace kestrova::cli {

// A line break, a tab or any other control character does not belong in a catalog text (the
// catalog file would keep a blank in its place), so a disc name, quality, type or title given
// on the command line that holds one is refused before anything is read or written. File
// names are another matter: a file that exists is a file, whatever its name holds. The
// message for the user, or nullopt when the text is sound.
std::optional<std::string> controlCharacterProblem(const std::string& text);

}  // namespace kestrova::cli

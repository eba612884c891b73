#pragma once

#include <optional>
#include <string>

#include "cli_io.h"

namespace kestrova::cli {

// A line break, a tab or any other control character in an argument belongs neither in a
// catalog text (the catalog file would keep a blank in its place) nor in a sensible file
// name, so such an argument is refused before anything is read or written. The message
// for the user, or nullopt when every argument is sound.
std::optional<std::string> controlCharacterProblem(const Args& args);

}  // namespace kestrova::cli

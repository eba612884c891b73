#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The text with every byte that is not part of a valid UTF-8 character replaced by
// U+FFFD, for showing byte strings such as Linux file names to the user.
std::string replaceInvalidUtf8(std::string_view text);

}  // namespace kestrova

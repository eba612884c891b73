#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// UTF-8 as the edges of the program meet it: the terminal, file names, JSON, the window.

// Decodes the character at `pos`: its length in bytes with its code point in `cp`, or 0
// when the bytes there are no valid character (overlong forms and surrogates included).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& cp);

// Whether the text is valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

// The text with every byte that is not part of a valid UTF-8 character replaced by
// U+FFFD, for showing byte strings such as Linux file names to the user.
std::string replaceInvalidUtf8(std::string_view text);

// How many characters the text shows: the bytes that do not continue a character.
std::size_t utf8Length(std::string_view utf8);

}  // namespace kestrova

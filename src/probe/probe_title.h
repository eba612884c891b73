#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The film title a file name gives, in Windows-1251: the name after the last "/", without
// the extension (from the last "." on). Characters the code page lacks, bytes that are not
// UTF-8, and control characters (which would break the catalog file's lines) become "?".
std::string titleFromPath(std::string_view path);

// A name (a folder's, a volume label) as a title: in Windows-1251 like titleFromPath, but
// whole, since a folder's name has no extension to drop.
std::string textFromName(std::string_view name);

// A text of several words or lines (UTF-8: a plot, a tag) as one line of Windows-1251: each
// run of whitespace becomes one blank, none is left at either end, the rest as textFromName.
std::string oneLineText(std::string_view text);

}  // namespace kestrova

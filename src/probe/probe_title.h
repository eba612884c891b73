#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The film title a file name gives, in Windows-1251: the name after the last "/", without
// the extension (from the last "." on). Characters the code page lacks, bytes that are not
// UTF-8, and control characters (which would break the catalog file's lines) become "?".
std::string titleFromPath(std::string_view path);

}  // namespace kestrova

#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The extension of a path: from the last "." of its last component ("/" separates
// folders) to the end, the dot included; empty when that component has no dot.
std::string_view extensionOf(std::string_view path);

// Whether the path's extension is `ext` ("pkb", "tmp" …), ASCII letters folded.
bool hasExtension(std::string_view path, std::string_view ext);

// The folder that holds `path`: "." for a bare name, "/" for a name at the root.
std::string folderOf(const std::string& path);

// The last component of `path`; empty when the path ends with "/".
std::string fileNameOf(const std::string& path);

// The path with its extension, if any, replaced by `newExtension` (dot included).
std::string replaceExtension(std::string_view path, std::string_view newExtension);

}  // namespace kestrova

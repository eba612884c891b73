#pragma once

#include <span>
#include <string_view>

namespace kestrova {

// The extensions of the film files Kestrova reads, lower case and without the dot, in
// the order the open dialog lists them. Names match in any letter case.
std::span<const std::string_view> filmExtensions();

// Whether a file of this name, in a folder of name `folderName`, is a film to look at: one
// of the extensions above, ".dat" only in a Video CD's MPEGAV folder.
bool isFilmFileName(std::string_view name, std::string_view folderName);

}  // namespace kestrova

#pragma once

#include <optional>
#include <string>

namespace kestrova {

// The VIDEO_TS folder of a DVD-Video disc given as `folder` (UTF-8): the folder itself
// when it is named VIDEO_TS, or its VIDEO_TS subfolder (names in any letter case).
std::optional<std::string> videoTsFolderOf(const std::string& folder);

}  // namespace kestrova

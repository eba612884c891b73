#pragma once

#include <optional>
#include <string>

#include "probe/avi_probe.h"

namespace kestrova {

// The VIDEO_TS folder of a DVD-Video disc given as `folder` (UTF-8): the folder itself
// when it is named VIDEO_TS, or its VIDEO_TS subfolder (names in any letter case).
std::optional<std::string> videoTsFolderOf(const std::string& folder);

// The main title of a DVD-Video disc (the title with the longest playing time) as one
// film: its title set's VOB files' size, the program chain's playing time, the frame size
// and codecs of the title set's streams. The title is the disc folder's name, or the
// volume label when the disc folder is a mount point. `videoTs` as videoTsFolderOf gives.
ProbeResult probeDvdVideo(const std::string& videoTs, char decimalSeparator = '.');

}  // namespace kestrova

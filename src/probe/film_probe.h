#pragma once

#include <string>

#include "probe/avi_probe.h"

namespace kestrova {

// Probes any film at `path` (UTF-8) by the rules that fit it:
// - a name ending in ".avi" in any letter case, or content starting "RIFF" with "AVI " at
//   byte 8: the AVI header rules, unchanged;
// - a DVD-Video folder (VIDEO_TS, or a folder holding one), or its VIDEO_TS.IFO: its main
//   title;
// - any other file the media reader takes as a container with a video stream: its header;
// - anything else fails as NotAFilm with the reason.
// Every film gets its container's name, its size on disk and its duration in seconds.
// AVI headers are read here; DVD-Video discs and other containers in this thread's media
// worker (probe/media_worker.h).
ProbeResult probeFilm(const std::string& path, char decimalSeparator = '.');

}  // namespace kestrova

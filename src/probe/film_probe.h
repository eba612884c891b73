#pragma once

#include <string>

#include "probe/avi_probe.h"
#include "probe/media_facts.h"

namespace kestrova {

// Probes any film at `path` (UTF-8) by the rules that fit it:
// - a name ending in ".avi" in any letter case, or content starting "RIFF" with "AVI " at
//   byte 8: the AVI header rules, unchanged;
// - a disc folder of a layout in the table of disc layouts (DVD-Video's VIDEO_TS), a folder
//   holding one, or the file that stands for it (VIDEO_TS.IFO): the layout's probe;
// - any other file the media reader takes as a container with a video stream: its header;
// - anything else fails as NotAFilm with the reason.
// Every film gets its container's name, its size on disk and its duration in seconds.
// AVI headers are read here; DVD-Video discs and other containers in this thread's media
// worker (probe/media_worker.h).
ProbeResult probeFilm(const std::string& path, char decimalSeparator = '.');

// A failed probe that says why (UTF-8).
ProbeResult notAFilm(std::string reason);
// The film of what the media worker read (a disc's main title, a container's header) under
// `title`, or why it is none.
ProbeResult filmOfMediaRead(const MediaRead& media, std::string title, char decimalSeparator);

}  // namespace kestrova

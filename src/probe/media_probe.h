#pragma once

#include <string>

#include "probe/avi_probe.h"
#include "probe/media_facts.h"

namespace kestrova {

// The film a container's facts give, in the texts and patterns of the AVI rules: size
// "#.## МБ", duration "h:m:s", the stated bit rates (the video rate otherwise from the size
// and duration less the audio rate, as for AVI), bits per pixel. `title` is Windows-1251.
// The container's tags give the about texts Year, Genre and Plot.
ProbeResult filmFromMediaFacts(const MediaFacts& facts, std::string title,
                               char decimalSeparator = '.');

}  // namespace kestrova

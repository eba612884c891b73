#pragma once

#include <string>

#include "probe/media_facts.h"

namespace kestrova {

// The main title of a DVD-Video disc (the title with the longest playing time) as one
// film's facts: its title set's VOB files' size, the program chain's playing time, the
// frame size and codecs of the title set's streams, and as its title the disc folder's
// name, or the volume label when the disc folder is a mount point. `videoTs` as
// discFolderOf (probe/disc_layouts.h) gives. Every IFO file is checked before libdvdread reads it:
// a file the library would stumble on is a problem, never handed over.
MediaRead readDvdVideo(const std::string& videoTs);

}  // namespace kestrova

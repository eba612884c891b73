#pragma once

namespace kestrova {

// The choices offered for a film's disc type and rip quality: the window's editable lists
// and the command line's completion. Any other text may be typed; these are suggestions
// and go into the catalog as they stand.
inline const char* const kDiscTypes[] = {"CD", "DVD", "DVD-DL", "Blu-Ray"};
inline const char* const kQualities[] = {"Cam Rip", "DVD Rip", "HDTV Rip", "TV Rip", "TS", "WP"};

}  // namespace kestrova

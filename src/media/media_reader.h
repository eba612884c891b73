#pragma once

#include <string>

#include "probe/media_facts.h"

namespace kestrova {

// Reads the header of the container file at `path` (UTF-8) with the media library: only
// the container formats of films are accepted, only the first megabytes and the end are
// read, and no call takes longer than about two seconds. The one place that uses the
// library.
MediaRead readMediaFacts(const std::string& path);

}  // namespace kestrova

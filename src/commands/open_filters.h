#pragma once

#include <string>

namespace kestrova {

// The filters of the film open dialog ("Открыть AVI"), as "description|patterns" pairs
// like the captions' filters: every film extension (and VIDEO_TS.IFO, which stands for its
// DVD-Video disc) first, then AVI alone as it always was, then all files.
std::string filmOpenFilter();

}  // namespace kestrova

#pragma once

#include <string>

#include "probe/film_frames.h"

namespace kestrova {

// Takes one frame at each of kFramePercents of the film at `path` (UTF-8) with FFmpeg's
// libraries: the first key frame at or after that point, or the next key frame that is
// not black or of one colour, scaled to kFrameWidth. Only key frames are decoded, no
// picture larger than 8K UHD, and the film is never read from the start; no step takes
// longer than about two seconds, whatever the file holds.
FilmFrames decodeFilmFrames(const std::string& path);

}  // namespace kestrova

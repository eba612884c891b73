#pragma once

#include <optional>
#include <string>

#include "probe/film_frames.h"

struct AVFrame;

namespace kestrova {

// Takes one frame at each of kFramePercents of the film at `path` (UTF-8) with FFmpeg's
// libraries: the first key frame at or after that point, or the next key frame that is
// not black or of one colour, scaled to kFrameWidth. Only key frames are decoded, no
// picture larger than 8K UHD, and the film is never read from the start; no step takes
// longer than about two seconds, whatever the file holds.
FilmFrames decodeFilmFrames(const std::string& path);

// The picture, 4:2:0 at full range, as a JPEG file of the quality frames are kept at; none
// when the encoder refuses it. Throws std::bad_alloc.
std::optional<std::string> jpegOfPicture(const AVFrame& picture);

}  // namespace kestrova

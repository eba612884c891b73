#pragma once

#include <string>

#include "probe/film_poster.h"

namespace kestrova {

// Makes the film's poster of the JPEG or PNG picture at `path` (UTF-8) with FFmpeg's
// libraries: the whole file read (none larger than kLargestPosterFile), decoded when it is
// complete (a picture cut short would show grey where its end is missing), no picture
// larger than 8K UHD, scaled to fit kPosterWidth × kPosterHeight and encoded as JPEG.
FilmPoster decodeFilmPoster(const std::string& path);

}  // namespace kestrova

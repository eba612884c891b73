#pragma once

#include <string>

#include "catalog/avi_info_data.h"

namespace kestrova {

// What became of the poster beside a film file.
struct PosterKept {
  bool found = false;   // a picture by a poster's name lies beside the film
  std::string picture;  // its path (UTF-8), when found
  std::string problem;  // UTF-8, why a picture found was not kept; empty otherwise

  bool kept() const { return found && problem.empty(); }
};

// Looks for the poster beside the film file at `filmPath` (findFilmPoster) and, when there
// is one, makes the film's poster of it in the media worker and keeps it beside the
// catalog at `catalogPath` under the film `film` (its texts as filed), in place of one kept
// before. Takes the catalog's lock only while it writes, so the caller must not hold it. A
// failure to decode or to write is a reason, never an exception.
PosterKept keepFilmPoster(const std::string& catalogPath, const std::string& filmPath,
                          const FileTexts& film);

}  // namespace kestrova

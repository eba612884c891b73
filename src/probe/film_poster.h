#pragma once

#include <string>

namespace kestrova {

// A film's poster as it is kept beside its frames: at most this high and this wide, the
// picture's proportions kept, never enlarged. The width allows the unfolded cover of a
// DVD box, twice as wide as it is high.
inline constexpr int kPosterHeight = 600;
inline constexpr int kPosterWidth = 2 * kPosterHeight;

// A poster as a JPEG picture, or why the picture gives none (UTF-8 text for the user).
struct FilmPoster {
  int width = 0;
  int height = 0;
  std::string jpeg;
  std::string problem;  // empty when made

  bool ok() const { return problem.empty(); }
};

// Decodes the JPEG or PNG picture at `path` (UTF-8), whatever its name says, and makes
// the film's poster of it, scaled to fit kPosterWidth × kPosterHeight. The picture is
// read in this thread's media worker (probe/media_worker.h): a picture that crashes it or
// runs past its limits gets a reason starting "файл не удалось прочитать: ".
FilmPoster takeFilmPoster(const std::string& path);

}  // namespace kestrova

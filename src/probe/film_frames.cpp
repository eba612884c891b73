/*
 * Hands the request for frames to the calling thread's media worker.
 */
#include "probe/film_frames.h"

#include "probe/media_worker.h"

namespace kestrova {

FilmFrames takeFilmFrames(const std::string& path) {
  return threadMediaWorker().takeFrames(path);
}

}  // namespace kestrova

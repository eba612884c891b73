/*
 * Hands the request for a poster to the calling thread's media worker.
 */
#include "probe/film_poster.h"

#include "probe/media_worker.h"

namespace kestrova {

FilmPoster takeFilmPoster(const std::string& path) {
  return threadMediaWorker().takePoster(path);
}

}  // namespace kestrova

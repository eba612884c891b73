/*
 * Finds a picture beside a film file, converts it and stores it under the film's texts. Having no
 * picture is a plain result with no problem set. Later failures keep `found` and fill `problem`.
 */
#include "session/kept_poster.h"

#include "probe/film_poster.h"
#include "probe/poster_finder.h"
#include "store/atomic_file.h"
#include "store/frame_store.h"

namespace kestrova {

PosterKept keepFilmPoster(const std::string& catalogPath, const std::string& filmPath,
                          const FileTexts& film) {
  PosterKept out;
  const std::optional<std::string> picture = findFilmPoster(filmPath);
  if (!picture)
    return out;
  out.found = true;
  out.picture = *picture;
  // The poster lives in the frames folder, named after the catalog file.
  if (catalogPath.empty()) {
    out.problem = "у каталога нет файла; сохраните каталог";
    return out;
  }
  // Decoding comes before the store is touched, so a bad picture writes nothing.
  const FilmPoster poster = takeFilmPoster(*picture);
  if (!poster.ok()) {
    out.problem = poster.problem;
    return out;
  }
  try {
    saveFilmPoster(catalogPath, film, poster.jpeg);
  } catch (const StoreError& e) {
    out.problem = e.what();
  }
  return out;
}

}  // namespace kestrova

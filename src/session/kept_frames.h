#pragma once

#include <optional>
#include <string>

#include "catalog/avi_info_data.h"

namespace kestrova {

class Catalog;

// The file texts of the catalog's film that the film file at `path` is: the file probed
// and its texts filed as "Добавить" would file them, then found in the catalog by the
// same-film rule (the user's rip quality aside). Numbers are tried with either decimal
// separator, since the catalog may have been filled under another locale.
struct FiledFilm {
  std::optional<FileTexts> film;  // none when the file is no film or not in the catalog
  std::string problem;            // UTF-8, why there is none
};
FiledFilm filedFilmOf(const Catalog& catalog, const std::string& path);

// The file texts a probe gives, as the catalog keeps them once filed.
FileTexts filedTexts(const FileTexts& probed);

// Takes the frames of the film file at `filmPath` and keeps them beside the catalog at
// `catalogPath` under the film `film`. The number of frames kept, or the reason none were
// (UTF-8). A failure to write is a reason too, never an exception.
struct FramesTaken {
  int count = 0;
  std::string problem;

  bool ok() const { return problem.empty(); }
};
FramesTaken takeAndKeepFrames(const std::string& catalogPath, const std::string& filmPath,
                              const FileTexts& film);

}  // namespace kestrova

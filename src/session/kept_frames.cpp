/*
 * Tells which catalog film a film file is, and stores frames under a film's texts. Probed texts go
 * through filedTexts() first, so both sides of the comparison have the form the catalog keeps.
 * Expected failures come back as a problem text in the result.
 */
#include "session/kept_frames.h"

#include "catalog/catalog.h"
#include "probe/film_frames.h"
#include "probe/film_probe.h"
#include "store/atomic_file.h"
#include "store/frame_store.h"

namespace kestrova {

// A scratch catalog fills its CurrentData from the probe, and the texts are read back from there.
FileTexts filedTexts(const FileTexts& probed) {
  Catalog scratch;
  scratch.FillAviData("", probed, "", "");
  return fileTextsOf(scratch.CurrentData);
}

FiledFilm filedFilmOf(const Catalog& catalog, const std::string& path) {
  // The file is probed anew for each separator, '.' first. A failed probe ends the search at once,
  // without trying ','.
  for (const char separator : {'.', ','}) {
    const ProbeResult probed = probeFilm(path, separator);
    if (!probed.ok())
      return {std::nullopt, probeFailureMessage(probed, path)};
    const std::string key = filmFramesKey(filedTexts(probed.texts));
    for (const Node* n = catalog.tree().first(); n; n = n->next()) {
      const AviInfoData* r = n->record();
      if (r && filmFramesKey(fileTextsOf(*r)) == key)
        return {fileTextsOf(*r), {}};
    }
  }
  return {std::nullopt, "этого фильма нет в каталоге"};
}

FramesTaken takeAndKeepFrames(const std::string& catalogPath, const std::string& filmPath,
                              const FileTexts& film) {
  FramesTaken out;
  // The frames folder is named after the catalog file: without one they have no home.
  if (catalogPath.empty()) {
    out.problem = "у каталога нет файла; сохраните каталог";
    return out;
  }
  const FilmFrames frames = takeFilmFrames(filmPath);
  if (!frames.ok()) {
    out.problem = frames.problem;
    return out;
  }
  std::vector<std::string> jpegs;
  for (const FilmFrame& f : frames.frames)
    jpegs.push_back(f.jpeg);
  try {
    saveFilmFrames(catalogPath, film, jpegs);
  } catch (const StoreError& e) {
    out.problem = e.what();
    return out;
  }
  out.count = static_cast<int>(jpegs.size());
  return out;
}

}  // namespace kestrova

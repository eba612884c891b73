#include "scan/film_index.h"

#include <functional>

#include "catalog/upper_case_rus.h"

namespace kestrova {

std::size_t compareDataHash(const AviInfoData& f) {
  std::size_t h = 0;
  for (const std::string* s :
       {&f.Title, &f.Quality, &f.FileSize, &f.Duration, &f.FrameSize, &f.FourCC, &f.VideoCodec,
        &f.VideoBitrate, &f.AudioCodec, &f.AudioBitrate, &f.Bpp}) {
    h ^= std::hash<std::string>{}(*s) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  }
  return h;
}

FilmIndex::FilmIndex(const Catalog& catalog) {
  for (Node* n = catalog.tree().first(); n; n = n->next()) {
    if (const AviInfoData* r = n->record())
      byContent_[compareDataHash(*r)].push_back(n);
    if (n->level() == 1)
      byFoldedTitle_.try_emplace(UpperCaseRus(n->text()), n);
  }
}

Node* FilmIndex::sameFilm(const AviInfoData& f) const {
  const auto it = byContent_.find(compareDataHash(f));
  if (it == byContent_.end())
    return nullptr;
  for (Node* n : it->second) {
    if (CompareData(*n->record(), f))
      return n;
  }
  return nullptr;
}

Node* FilmIndex::firstFilmTitled(std::string_view title) const {
  const auto it = byFoldedTitle_.find(UpperCaseRus(title));
  return it == byFoldedTitle_.end() ? nullptr : it->second;
}

}  // namespace kestrova

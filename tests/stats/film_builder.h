#pragma once

#include <string>

#include "catalog/catalog.h"
#include "test_support.h"

namespace kestrova::test {

// A film for the whole-catalog tests, written in UTF-8 and filed in Windows-1251.
struct FilmSpec {
  std::string disc;
  std::string type;
  std::string title;
  std::string quality;
  std::string size;
  std::string duration;
  std::string frame;
  std::string videoCodec;
  std::string videoBitrate;
  std::string audioCodec;
  std::string audioBitrate;
  std::string bpp;
};

inline AviInfoData recordOf(const FilmSpec& s) {
  AviInfoData f;
  f.DiscName = w(s.disc);
  f.DiscType = w(s.type);
  f.Title = w(s.title);
  f.Quality = w(s.quality);
  f.FileSize = w(s.size);
  f.Duration = w(s.duration);
  f.FrameSize = w(s.frame);
  f.VideoCodec = w(s.videoCodec);
  f.VideoBitrate = w(s.videoBitrate);
  f.AudioCodec = w(s.audioCodec);
  f.AudioBitrate = w(s.audioBitrate);
  f.Bpp = w(s.bpp);
  return f;
}

// Files the films in order, as the catalog's loader does.
template <typename Specs>
void fileFilms(Catalog& catalog, const Specs& specs) {
  for (const FilmSpec& s : specs) {
    catalog.CurrentData = recordOf(s);
    catalog.AddToData(catalog.CurrentData);
  }
}

}  // namespace kestrova::test

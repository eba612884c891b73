#pragma once

#include <cstdint>
#include <string>

#include "catalog/block_pool.h"
#include "catalog/kept_lines.h"

namespace kestrova {

// The texts of the file panel, in the order the window shows them. The probe gives
// them, and the form hands them to FillAviData. src/catalog/film_fields.h describes each.
struct FileTexts {
  std::string Title;
  std::string FileSize;
  std::string Duration;
  std::string FrameSize;
  std::string FourCC;
  std::string VideoCodec;
  std::string VideoBitrate;
  std::string AudioCodec;
  std::string AudioBitrate;
  std::string Bpp;

  bool operator==(const FileTexts&) const = default;
};

// What a collector knows about a film beyond its header, from the files beside it, its
// container's tags, its name or the user. Every text may be empty, and an empty one is not
// written to the catalog file. src/catalog/film_fields.h describes each.
struct AboutTexts {
  std::string Year;
  std::string OriginalTitle;
  std::string Genre;  // several joined with ", "
  std::string Director;
  std::string Cast;  // names joined with ", "
  std::string Country;
  std::string Rating;  // 0–10 with at most one decimal
  std::string Plot;
  std::string Notes;

  bool operator==(const AboutTexts&) const = default;
};

// The film record: the file texts, what is known about the film, and the disc's. Texts are
// Windows-1251 bytes of any length; the three integers come from the probe and are neither shown,
// compared, stored nor reported.
struct AviInfoData : FileTexts, AboutTexts {
  std::string DiscType;
  std::string DiscName;
  std::string Quality;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FrameCount = 0;

  bool operator==(const AviInfoData&) const = default;
};

// The record a film node owns: the film, one integer that nothing reads, and the lines of
// its section in the catalog file that this program does not read.
struct el {
  AviInfoData data;
  std::int32_t reserved = 0;
  KeptLines kept;

  KESTROVA_POOLED_NEW
};

inline FileTexts fileTextsOf(const AviInfoData& r) {
  return r;
}

inline void setFileTexts(AviInfoData& r, const FileTexts& t) {
  static_cast<FileTexts&>(r) = t;
}

inline AboutTexts aboutTextsOf(const AviInfoData& r) {
  return r;
}

inline void setAboutTexts(AviInfoData& r, const AboutTexts& t) {
  static_cast<AboutTexts&>(r) = t;
}

}  // namespace kestrova

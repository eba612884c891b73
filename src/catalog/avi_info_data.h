#pragma once

#include <cstdint>
#include <string>

#include "catalog/block_pool.h"

namespace kestrova {

// The film record. Texts are Windows-1251 bytes of any length; the three integers come
// from the probe and are neither shown, compared, stored nor reported.
struct AviInfoData {
  std::string DiscType;
  std::string DiscName;
  std::string Title;
  std::string Quality;
  std::string FileSize;
  std::string Duration;
  std::string FrameSize;
  std::string FourCC;
  std::string VideoCodec;
  std::string VideoBitrate;
  std::string AudioCodec;
  std::string AudioBitrate;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FrameCount = 0;
  std::string Bpp;

  bool operator==(const AviInfoData&) const = default;
};

// The record a film node owns: the film plus one integer that nothing reads.
struct el {
  AviInfoData data;
  std::int32_t reserved = 0;

  KESTROVA_POOLED_NEW
};

// The ten texts of the file panel, in the order the window shows them. The probe gives
// them, and the form hands them to FillAviData.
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

inline FileTexts fileTextsOf(const AviInfoData& r) {
  return {r.Title,      r.FileSize,     r.Duration,   r.FrameSize,    r.FourCC,
          r.VideoCodec, r.VideoBitrate, r.AudioCodec, r.AudioBitrate, r.Bpp};
}

inline void setFileTexts(AviInfoData& r, const FileTexts& t) {
  r.Title = t.Title;
  r.FileSize = t.FileSize;
  r.Duration = t.Duration;
  r.FrameSize = t.FrameSize;
  r.FourCC = t.FourCC;
  r.VideoCodec = t.VideoCodec;
  r.VideoBitrate = t.VideoBitrate;
  r.AudioCodec = t.AudioCodec;
  r.AudioBitrate = t.AudioBitrate;
  r.Bpp = t.Bpp;
}

}  // namespace kestrova

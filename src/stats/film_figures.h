#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalog/avi_info_data.h"

namespace kestrova {

// The numbers behind a film's texts, read back for the whole-catalog views (statistics,
// duplicates, the catalog page). The texts are what the probe wrote or the user typed, so
// each reader takes either decimal separator and gives nothing for a text it cannot read
// (empty, negative, letters): such a film simply has no figure there.

// Sizes are in the program's МБ (2^20 bytes, as the probe counts them). "700 МБ",
// "1398,5 МБ", ".5 МБ"; " МБ" alone is the probe's zero. "ГБ"/"КБ" (and GB/MB/KB) are
// read too, for sizes typed by hand; a bare number is taken as МБ.
std::optional<double> parseSizeMb(std::string_view text);
// "h:m:s", "m:s" or "s" in whole numbers ("0:1:60" is two minutes).
std::optional<std::int64_t> parseDurationSeconds(std::string_view text);

struct FramePixels {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
// "640x272" (x or X, blanks allowed around it); both sides positive.
std::optional<FramePixels> parseFrameSize(std::string_view text);
// "799 kbps", " kbps" (the probe's zero), "0.183": the leading non-negative number.
std::optional<double> parseLeadingNumber(std::string_view text);

struct FilmFigures {
  std::optional<double> sizeMb;
  std::optional<std::int64_t> seconds;
  std::optional<FramePixels> frame;
  std::optional<double> bitsPerPixel;
  std::optional<double> videoKbps;
  std::optional<double> audioKbps;
};
FilmFigures figuresOf(const AviInfoData& film);

}  // namespace kestrova

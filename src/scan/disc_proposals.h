#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// Disc capacities for the proposed type. A megabyte is 1024² bytes, as the probe's "МБ"
// (a 700 MB CD-R holds 737,280,000 bytes, more than 700 × 1024²); a gigabyte is 1000³ bytes,
// as disc makers count them (a single-layer DVD holds 4,707,319,808 bytes: 4.7 × 1024³
// would propose "DVD" for totals that do not fit on one).
inline constexpr std::uint64_t kCdCapacity = 700ull * 1024 * 1024;
inline constexpr std::uint64_t kDvdCapacity = 4'700'000'000ull;
inline constexpr std::uint64_t kDvdDlCapacity = 8'500'000'000ull;

// The smallest standard disc type that holds `totalBytes`: "CD", "DVD", "DVD-DL" or "Blu-Ray".
// A disc that holds a DVD-Video folder is a DVD at the least, however little it holds.
std::string proposeDiscType(std::uint64_t totalBytes, bool holdsDvdVideo = false);

// The disc name proposed for a scanned folder: its last path component (for a disc
// mounted by a Linux desktop, the volume label), as Windows-1251 text. Empty for "/".
std::string proposeDiscName(std::string_view folderUtf8);

}  // namespace kestrova

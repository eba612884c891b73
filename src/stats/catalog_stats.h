#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_tree.h"

namespace kestrova {

// Figures of the whole catalog: how much there is and of what kind. Texts are
// Windows-1251, as in the catalog; sizes in the program's МБ (2^20 bytes).

// Films (and their discs and size) that share one value of a field.
struct Tally {
  std::string name;  // the field's text as filed (trimmed); empty for films without one
  int discs = 0;     // discs holding at least one of the films
  int films = 0;
  double sizeMb = 0;
};

// Frame heights in classes; a frame is in the largest class whose nominal frame it reaches
// in width or in height (1920x800, a cropped widescreen film, is 1080).
enum class ResolutionClass { Below576, P576, P720, P1080, Larger, Unknown };
inline constexpr std::size_t kResolutionClassCount = 6;
ResolutionClass resolutionClassOf(std::int32_t width, std::int32_t height);
// "ниже 576", "576", "720", "1080", "больше 1080", "неизвестно" (UTF-8).
std::string_view resolutionClassName(ResolutionClass c);

// What a disc type holds, in МБ: the recordable bytes of the medium (CD 737,280,000;
// DVD 4,707,319,808; DVD-DL 8,547,991,552; Blu-Ray 25,025,314,816), so that a disc shown
// as full really is. None for a type the program does not know.
std::optional<double> discCapacityMb(std::string_view discType);

struct DiscFill {
  const Node* disc = nullptr;
  std::string type;   // the disc's type: its first film's DiscType
  double usedMb = 0;  // its films' sizes
  double capacityMb = 0;
  double fraction() const { return usedMb / capacityMb; }
};

// Disc fill in tenths (0–10 %, …, 90–100 %), then over 100 %.
inline constexpr std::size_t kFillBins = 11;

struct CatalogStats {
  int discs = 0;
  int films = 0;
  double sizeMb = 0;
  std::int64_t seconds = 0;
  int filmsWithoutSize = 0;      // size text not a size
  int filmsWithoutDuration = 0;  // duration text not h:m:s

  // Largest first (by films, then size, then name bytes).
  std::vector<Tally> byDiscType;  // by the disc's type, every film of a disc under it
  std::vector<Tally> byQuality;
  std::vector<Tally> byVideoCodec;
  std::vector<Tally> byAudioCodec;
  // In the order of ResolutionClass, every class present (zero when no film is in it),
  // named by resolutionClassName.
  std::array<Tally, kResolutionClassCount> byResolution;
  // By the decade of the film's year ("1970-е"), earliest first, films without a year last
  // under an empty name; by genre, a film of several genres counted under each of them and
  // one without any under an empty name, largest first.
  std::vector<Tally> byDecade;
  std::vector<Tally> byGenre;

  // Every disc of a known type, in tree order; the over-full ones (a sign of wrong sizes)
  // again on their own.
  std::vector<DiscFill> fill;
  std::vector<DiscFill> overfull;
  int discsOfUnknownType = 0;
  std::array<int, kFillBins> fillHistogram{};

  double sizeGb() const { return sizeMb / 1024; }
};

CatalogStats computeStats(const CatalogTree& tree);

}  // namespace kestrova

/*
 * Walks the catalog tree once, disc by disc, and sums its films into one CatalogStats. Film
 * figures go to a TallyTable per field, which groups films by trimmed text; frame sizes go to a
 * fixed array indexed by ResolutionClass. Once a disc's films are summed, the total is set against
 * the capacity of its type for the fill lists and histogram. The tables are emptied into sorted
 * vectors at the end. The tallies rely on the films of one disc arriving together.
 */
#include "stats/catalog_stats.h"

#include <algorithm>
#include <unordered_map>

#include "catalog/about_texts.h"
#include "catalog/upper_case_rus.h"
#include "stats/film_figures.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

// Strips spaces only, not tabs. The result is a view into the caller's text, so it must not
// outlive it.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  return text;
}

// One field's tallies while the tree is walked; `lastDisc` counts each disc once.
class TallyTable {
 public:
  // Calls for one disc must come in a row: only the last disc of a name is remembered, so
  // returning to an earlier disc would count it twice.
  void add(std::string_view name, int disc, double sizeMb) {
    name = trimmed(name);
    // A new name is given the current size as its index, which is the place the push_back below
    // fills; index_, tallies_ and lastDisc_ must grow together.
    auto [it, added] = index_.try_emplace(std::string(name), tallies_.size());
    if (added) {
      tallies_.push_back({std::string(name), 0, 0, 0});
      lastDisc_.push_back(-1);
    }
    Tally& t = tallies_[it->second];
    if (lastDisc_[it->second] != disc) {
      lastDisc_[it->second] = disc;
      ++t.discs;
    }
    ++t.films;
    t.sizeMb += sizeMb;
  }

  // In the order the names came first.
  std::vector<Tally> asAdded() && { return std::move(tallies_); }

  // Moves the tallies out, so the table is spent afterwards. Names are unique here, so the last
  // comparison settles every tie and the order is repeatable.
  std::vector<Tally> largestFirst() && {
    std::sort(tallies_.begin(), tallies_.end(), [](const Tally& a, const Tally& b) {
      if (a.films != b.films)
        return a.films > b.films;
      if (a.sizeMb != b.sizeMb)
        return a.sizeMb > b.sizeMb;
      return a.name < b.name;
    });
    return std::move(tallies_);
  }

 private:
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Tally> tallies_;
  std::vector<int> lastDisc_;
};

struct Medium {
  std::string_view type;  // as UpperCaseRus folds it
  double bytes;
};

constexpr Medium kMedia[] = {
    {"CD", 737'280'000.0},
    {"DVD", 4'707'319'808.0},
    {"DVD-DL", 8'547'991'552.0},
    {"BLU-RAY", 25'025'314'816.0},
};

constexpr double kBytesPerMb = 1024.0 * 1024.0;

struct ResolutionStep {
  ResolutionClass klass;
  std::int32_t width;
  std::int32_t height;
  std::string_view name;
};

// Largest first: the first nominal frame reached in either dimension gives the class.
constexpr ResolutionStep kResolutionSteps[] = {
    {ResolutionClass::Larger, 2560, 1440, "больше 1080"},
    {ResolutionClass::P1080, 1920, 1080, "1080"},
    {ResolutionClass::P720, 1280, 720, "720"},
    {ResolutionClass::P576, 1024, 576, "576"},
};

std::size_t fillBin(double fraction) {
  if (fraction > 1.0)
    return kFillBins - 1;
  // 100 % exactly is still the last tenth of a disc that is not over-full.
  return std::min(static_cast<std::size_t>(fraction * 10), kFillBins - 2);
}

// "1970-е" in Windows-1251; empty for a film without a year.
std::string decadeName(const AviInfoData& film) {
  // Integer division drops the last digit: 1975 / 10 * 10 is 1970.
  const std::optional<int> year = yearOf(film.about().Year);
  if (!year)
    return {};
  return std::to_string(*year / 10 * 10) + "-\xE5";
}

// Earliest decade first, films without a year last.
std::vector<Tally> decadesInOrder(std::vector<Tally> decades) {
  std::sort(decades.begin(), decades.end(), [](const Tally& a, const Tally& b) {
    // When just one name is empty, the named decade goes first.
    if (a.name.empty() != b.name.empty())
      return b.name.empty();
    // Names are digits of one length up to year 9999, so bytes order them.
    return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
  });
  return decades;
}

}  // namespace

ResolutionClass resolutionClassOf(std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0)
    return ResolutionClass::Unknown;
  for (const auto& step : kResolutionSteps) {
    // Either dimension is enough: 1920x800 fails 2560 and 1440, then reaches 1920 and is P1080
    // despite its low height.
    if (width >= step.width || height >= step.height)
      return step.klass;
  }
  return ResolutionClass::Below576;
}

std::string_view resolutionClassName(ResolutionClass c) {
  for (const auto& step : kResolutionSteps) {
    if (step.klass == c)
      return step.name;
  }
  return c == ResolutionClass::Below576 ? "ниже 576" : "неизвестно";
}

std::optional<double> discCapacityMb(std::string_view discType) {
  const std::string folded = UpperCaseRus(trimmed(discType));
  for (const auto& medium : kMedia) {
    // In 2^20-byte units a CD comes to 703.125 and a DVD to 4489.25.
    if (folded == medium.type)
      return medium.bytes / kBytesPerMb;
  }
  return std::nullopt;
}

CatalogStats computeStats(const CatalogTree& tree) {
  CatalogStats s;
  TallyTable discTypes, qualities, videoCodecs, audioCodecs, decades, genres;
  std::array<int, kResolutionClassCount> resolutionLastDisc;
  resolutionLastDisc.fill(-1);
  // Names are set before the walk so that classes without films have one too. The cast needs the
  // enumerators to run from 0 without gaps.
  for (std::size_t c = 0; c < kResolutionClassCount; ++c) {
    s.byResolution[c].name = utf8ToCp1251(resolutionClassName(static_cast<ResolutionClass>(c)));
  }

  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    ++s.discs;
    // The first child alone decides the disc's type; without a child or a record there the type
    // stays empty.
    const AviInfoData* first = disc->firstChild() ? disc->firstChild()->record() : nullptr;
    const std::string discType = first ? std::string(trimmed(first->DiscType)) : std::string();
    double discMb = 0;
    for (int f = 0; f < disc->childCount(); ++f) {
      const AviInfoData* film = disc->child(f)->record();
      if (!film)
        continue;
      ++s.films;
      const FilmFigures figures = figuresOf(*film);
      // A film of unreadable size adds 0 here but still counts as a film in the tallies.
      const double mb = figures.sizeMb.value_or(0);
      if (!figures.sizeMb)
        ++s.filmsWithoutSize;
      if (figures.seconds) {
        s.seconds += *figures.seconds;
      } else {
        ++s.filmsWithoutDuration;
      }
      discMb += mb;
      // Files the film under the disc's type, even if its own DiscType differs.
      discTypes.add(discType, d, mb);
      qualities.add(film->Quality, d, mb);
      videoCodecs.add(film->VideoCodec, d, mb);
      audioCodecs.add(film->AudioCodec, d, mb);
      decades.add(decadeName(*film), d, mb);
      const auto filmGenres = genresOf(film->about().Genre);
      if (filmGenres.empty())
        genres.add({}, d, mb);
      // A film of two genres adds its full size to both, so the genre tallies can sum to more than
      // the catalog.
      for (std::string_view genre : filmGenres)
        genres.add(genre, d, mb);
      const auto klass = figures.frame
                             ? resolutionClassOf(figures.frame->width, figures.frame->height)
                             : ResolutionClass::Unknown;
      const auto k = static_cast<std::size_t>(klass);
      Tally& r = s.byResolution[k];
      if (resolutionLastDisc[k] != d) {
        resolutionLastDisc[k] = d;
        ++r.discs;
      }
      ++r.films;
      r.sizeMb += mb;
    }
    s.sizeMb += discMb;
    // Has to follow the film loop, since discMb is complete only now.
    if (const auto capacity = discCapacityMb(discType)) {
      DiscFill fill{disc, discType, discMb, *capacity};
      ++s.fillHistogram[fillBin(fill.fraction())];
      if (fill.fraction() > 1.0)
        s.overfull.push_back(fill);
      // The move comes last because the over-full list above copies the same fill.
      s.fill.push_back(std::move(fill));
    } else {
      ++s.discsOfUnknownType;
    }
  }
  s.byDiscType = std::move(discTypes).largestFirst();
  s.byQuality = std::move(qualities).largestFirst();
  s.byVideoCodec = std::move(videoCodecs).largestFirst();
  s.byAudioCodec = std::move(audioCodecs).largestFirst();
  s.byDecade = decadesInOrder(std::move(decades).asAdded());
  s.byGenre = std::move(genres).largestFirst();
  return s;
}

}  // namespace kestrova

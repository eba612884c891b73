// Both reports of a catalog of 100,000 films on 1,000 discs, full and brief; each should
// take well under half a second.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "reports/reports.h"
#include "store/catalog_store.h"
#include "text/cp1251.h"

namespace {

using kestrova::AviInfoData;
using kestrova::Catalog;

// The product of the two counts is the 100,000 films of the catalog. BM_TextReport uses kDiscs
// again to take the disc entries out of the tree's count.
constexpr int kDiscs = 1000;
constexpr int kFilmsPerDisc = 100;

// Titles as people name their rips: Russian and Latin words, parts, years.
constexpr std::array kRussianWords = {
    "Брат",   "Ирония", "судьбы",  "Москва",    "слезам",    "не",     "верит",      "Бумер",
    "Ночной", "дозор",  "Дневной", "Сибирский", "цирюльник", "Белое",  "солнце",     "пустыни",
    "Ёлки",   "Остров", "Зеркало", "Сталкер",   "Солярис",   "Жмурки", "Кавказская", "пленница"};
constexpr std::array kLatinWords = {
    "The",   "Matrix",  "Lord",  "of",   "Rings",  "Return",     "King",     "Alien",
    "Blade", "Runner",  "Star",  "Wars", "Empire", "Strikes",    "Back",     "Godfather",
    "Pulp",  "Fiction", "Fight", "Club", "Heat",   "Terminator", "Judgment", "Day"};
constexpr std::array kQualities = {"DVD Rip", "TV Rip", "Cam Rip", "HDTV Rip", "Screener"};
constexpr std::array kFrames = {"640x272", "720x400", "576x320", "640x352", "720x304"};

// Steps the caller's seed and returns its upper 24 bits. Unsigned arithmetic wraps at 2^32, which
// is well defined; with an odd factor and an odd addend the seed's lowest bit merely alternates,
// so the low 8 bits are dropped before callers take remainders.
std::uint32_t next(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Draws one to four words, repeats allowed, then one time in three a part number from 2 to 4, then
// a year from 1960 to 2004. The result keeps the encoding of the word list, so Russian phrases
// come out as UTF-8 and makeCatalog converts them.
template <typename Words>
std::string phrase(const Words& words, std::uint32_t& seed) {
  std::string title;
  const int count = 1 + static_cast<int>(next(seed) % 4);
  for (int i = 0; i < count; ++i) {
    if (i)
      title += ' ';
    title += words[next(seed) % words.size()];
  }
  if (next(seed) % 3 == 0)
    title.append(" ").append(std::to_string(2 + next(seed) % 3));
  title.append(" (").append(std::to_string(1960 + next(seed) % 45)).append(")");
  return title;
}

std::unique_ptr<Catalog> makeCatalog() {
  auto catalog = std::make_unique<Catalog>();
  // A fixed seed gives the same films on each run of one build, so timings can be compared. Adding
  // or removing a draw shifts the texts that follow it.
  std::uint32_t seed = 12345;
  const std::string megabytes = kestrova::utf8ToCp1251(" МБ");
  for (int d = 0; d < kDiscs; ++d) {
    const std::string disc = kestrova::utf8ToCp1251("Диск ") + std::to_string(d + 1);
    for (int f = 0; f < kFilmsPerDisc; ++f) {
      AviInfoData film;
      film.DiscName = disc;
      film.DiscType = "DVD";
      // The first draw picks the language. Latin phrases are plain ASCII, the same bytes in
      // CP1251, so only the Russian ones are converted.
      film.Title = next(seed) % 2 ? kestrova::utf8ToCp1251(phrase(kRussianWords, seed))
                                  : phrase(kLatinWords, seed);
      film.Quality = kQualities[next(seed) % kQualities.size()];
      // The part after the point is not padded: remainders of 134 and 5 give "734.5 МБ".
      film.FileSize = std::to_string(600 + next(seed) % 800) + "." +
                      std::to_string(next(seed) % 100) + megabytes;
      film.Duration =
          "1:" + std::to_string(10 + next(seed) % 50) + ":" + std::to_string(next(seed) % 60);
      film.FrameSize = kFrames[next(seed) % kFrames.size()];
      catalog->CurrentData = film;
      catalog->AddToData(catalog->CurrentData);
    }
  }
  return catalog;
}

const Catalog& catalog() {
  static const std::unique_ptr<Catalog> c = makeCatalog();
  return *c;
}

void BM_TextReport(benchmark::State& state, bool brief) {
  const auto& tree = catalog().tree();
  std::size_t bytes = 0;
  for (auto _ : state)
    bytes = kestrova::textReport(tree, brief).size();
  // The tree counts discs as well as films: 101,000 entries less 1,000 discs leave 100,000 films.
  state.counters["films"] = static_cast<double>(tree.count() - kDiscs);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// The order of both front ends under the user's locale (LC_ALL=ru_RU.UTF-8 …): ICU's.
void BM_TextReportBriefLocale(benchmark::State& state) {
  const auto& tree = catalog().tree();
  // The report call is the same as in the brief BM_TextReport; here LC_ALL only feeds the label,
  // which tells runs under different locales apart.
  const char* lcAll = std::getenv("LC_ALL");
  for (auto _ : state)
    benchmark::DoNotOptimize(kestrova::textReport(tree, true));
  state.SetLabel(lcAll ? lcAll : "the environment's locale");
}

void BM_HtmlReport(benchmark::State& state, bool brief) {
  const auto& tree = catalog().tree();
  std::size_t bytes = 0;
  for (auto _ : state)
    bytes = kestrova::htmlReport(tree, brief).size();
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

// Loading the same catalog from its ".pkb", for comparison: what `kestrova-cli report`
// does before it writes.
std::string& catalogFile() {
  static std::string path;
  return path;
}

void BM_LoadData(benchmark::State& state) {
  for (auto _ : state) {
    // A new catalog for each pass keeps films from piling up over the iterations; its construction
    // and destruction count in the time.
    Catalog loaded;
    kestrova::Options options;
    kestrova::CatalogStore().LoadData(catalogFile(), loaded, options);
    benchmark::DoNotOptimize(loaded.tree().count());
  }
}

BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextReport, full, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextReport, brief, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextReportBriefLocale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HtmlReport, full, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HtmlReport, brief, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  catalog();  // built once, outside the timings
  // An array, not a pointer to a literal, because mkdtemp writes the chosen name over the six X's.
  char folder[] = "/tmp/kestrova-bench-XXXXXX";
  if (!::mkdtemp(folder))
    return 1;
  catalogFile() = std::string(folder) + "/films.pkb";
  // BM_LoadData reads this file, so it must be written before the benchmarks run; it holds the
  // same catalog that the reports use.
  kestrova::CatalogStore().SaveData(catalogFile(), catalog(), kestrova::Options{});
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return 0;
}

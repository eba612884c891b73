// The list of films over 100,000 films on 1,000 discs: the list opened (its rows made and
// sorted by title, as the window shows it), sorted by each kind of column, and narrowed by
// the filter. Each should take well under a second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "film_list_model.h"
#include "text/cp1251.h"

namespace {

using kestrova::AviInfoData;
using kestrova::Catalog;
using kestrova::FilmListModel;

constexpr int kDiscs = 1000;
constexpr int kFilmsPerDisc = 100;

// The words are UTF-8, as in the source; catalog() converts only the finished title to CP1251.
// Cyrillic and Latin words share one table, so a title can mix both.
constexpr std::array kWords = {"Брат",   "Ирония", "судьбы", "Москва",  "слезам", "верит",
                               "Бумер",  "Ночной", "дозор",  "Сталкер", "Ёлки",   "Остров",
                               "Matrix", "Alien",  "Blade",  "Runner",  "Empire", "Heat"};
// The entries of this table and the next two are plain ASCII, which has the same bytes in CP1251,
// so they go into a film without conversion.
constexpr std::array kQualities = {"DVD Rip", "TV Rip", "Cam Rip", "HDTV Rip", "BD Rip"};
constexpr std::array kVideo = {"XviD", "DivX 5", "H.264", "HEVC", "MPEG-2", "DivX 3"};
constexpr std::array kFrames = {"640x272", "720x400", "720x576", "1280x720", "1920x1080"};

// One step of a linear congruential generator; the unsigned product wraps modulo 2^32. The low 8
// bits are dropped because they repeat in short cycles (the lowest just alternates), which would
// show in the small remainders the callers take.
std::uint32_t next(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// Built on the first call and then shared. The benchmarks call it before their timing loops, so
// making the films is not measured. The seed is fixed, so a repeated run sorts and filters the
// same films.
Catalog& catalog() {
  static const std::unique_ptr<Catalog> c = [] {
    auto made = std::make_unique<Catalog>();
    std::uint32_t seed = 2024;
    const std::string mb = kestrova::utf8ToCp1251(" МБ");
    for (int d = 0; d < kDiscs; ++d) {
      const std::string disc = kestrova::utf8ToCp1251("Диск ") + std::to_string(d + 1);
      for (int f = 0; f < kFilmsPerDisc; ++f) {
        AviInfoData film;
        std::string title;
        // The number of words is drawn once, in the initialiser: a draw of 7 gives 1 + 7 % 4 = 4
        // words.
        for (int w = 0, words = 1 + static_cast<int>(next(seed) % 4); w < words; ++w)
          title += std::string(w ? " " : "") + kWords[next(seed) % kWords.size()];
        film.Title = kestrova::utf8ToCp1251(title + " " + std::to_string(next(seed) % 1000));
        film.DiscName = disc;
        film.DiscType = "DVD";
        film.Quality = kQualities[next(seed) % kQualities.size()];
        // From "100,0 МБ" to "4099,99 МБ". Neither the decimals here nor the parts of the duration
        // below are padded with zeros: draws of 1, 5 and 9 give "1:5:9".
        film.FileSize =
            std::to_string(100 + next(seed) % 4000) + "," + std::to_string(next(seed) % 100) + mb;
        film.Duration = std::to_string(next(seed) % 3) + ":" + std::to_string(next(seed) % 60) +
                        ":" + std::to_string(next(seed) % 60);
        film.FrameSize = kFrames[next(seed) % kFrames.size()];
        film.VideoCodec = kVideo[next(seed) % kVideo.size()];
        made->CurrentData = film;
        made->AddToData(made->CurrentData);
      }
    }
    return made;
  }();
  return *c;
}

void BM_OpenList(benchmark::State& state) {
  Catalog& c = catalog();
  for (auto _ : state) {
    // Made anew in each iteration, because opening the list includes making its rows; the model's
    // destruction is timed with it.
    FilmListModel model(c.tree());
    model.sort(model.columnOf("Title"), Qt::AscendingOrder);
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["films"] = kDiscs * kFilmsPerDisc;
}

void BM_SortBy(benchmark::State& state, const char* field, Qt::SortOrder order) {
  // Unlike BM_OpenList, the model is made once, outside the timing, so only the sort request and
  // reading the first film count.
  FilmListModel model(catalog().tree());
  const int column = model.columnOf(field);
  for (auto _ : state) {
    model.sort(column, order);
    benchmark::DoNotOptimize(model.filmAt(0));
  }
}

void BM_Filter(benchmark::State& state, const char* typed) {
  FilmListModel model(catalog().tree());
  model.sort(model.columnOf("Title"), Qt::AscendingOrder);
  for (auto _ : state) {
    model.setFilter(QString::fromUtf8(typed));
    benchmark::DoNotOptimize(model.rowCount());
  }
  // Read after the loop, while the filter is still set, so it tells how many rows the filter left.
  state.counters["shown"] = model.rowCount();
}

BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortBy, title_descending, "Title", Qt::DescendingOrder)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortBy, disc, "DiscName", Qt::AscendingOrder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortBy, size, "FileSize", Qt::AscendingOrder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortBy, duration, "Duration", Qt::DescendingOrder)
    ->Unit(benchmark::kMillisecond);
// Typed in lower case, while the films hold "Ёлки" in titles and "XviD" as a codec.
BENCHMARK_CAPTURE(BM_Filter, two_words, "ёлки xvid")->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN() so that the Qt application object exists while the
// benchmarks run. No window is made, so QCoreApplication is enough.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

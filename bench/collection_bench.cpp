// The whole-catalog views over 100,000 films on 1,000 discs of every type: statistics and
// duplicates (each should take under half a second), the catalog page and the CSV table
// (written in under a second). `bench_collection --write-page PATH` writes the page and
// exits, for bench/browse_page_open.py, which times it in Chromium.
//
// `bench_collection --write-framed-page FOLDER [FILM]` makes FOLDER/films.pkb of the first
// 1,000 of those films, gives each of them the six frames taken from FILM (by default a
// 720p film made by ffmpeg) in FOLDER/films.frames/, writes FOLDER/films.html with the
// frames, as `kestrova-cli report … --browse` does, and prints the page's size.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "probe/film_frames.h"
#include "reports/browse_page.h"
#include "reports/csv_report.h"
#include "reports/report_file.h"
#include "sample_film.h"
#include "stats/catalog_stats.h"
#include "stats/duplicates.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"
#include "text/cp1251.h"

namespace {

using kestrova::AviInfoData;
using kestrova::Catalog;

constexpr int kDiscs = 1000;
constexpr int kFilmsPerDisc = 100;

constexpr std::array kWords = {"Брат",   "Ирония", "судьбы", "Москва",  "слезам", "верит",
                               "Бумер",  "Ночной", "дозор",  "Сталкер", "Ёлки",   "Остров",
                               "Matrix", "Alien",  "Blade",  "Runner",  "Empire", "Heat",
                               "Fight",  "Club",   "Pulp",   "Fiction", "Star",   "Wars"};
constexpr std::array kTypes = {"CD", "DVD", "DVD", "DVD-DL", "Blu-Ray"};
constexpr std::array kQualities = {"DVD Rip", "TV Rip", "Cam Rip", "HDTV Rip", "BD Rip"};
constexpr std::array kVideo = {"XviD", "DivX 5", "H.264", "HEVC", "MPEG-2", "DivX 3"};
constexpr std::array kAudio = {"MPEG-1 Layer 3", "AC3", "AAC", "DTS"};
constexpr std::array kFrames = {"640x272",  "720x400",   "720x576",  "1280x720",
                                "1920x800", "1920x1080", "3840x2160"};

double capacityMb(const char* type) {
  return kestrova::discCapacityMb(type).value_or(4489.25);
}

std::uint32_t next(std::uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return seed >> 8;
}

// About one film in twenty is a copy of an earlier one, filed on another disc with a
// duration a little off, as a second rip of the same film is.
std::unique_ptr<Catalog> makeCatalog(int discs = kDiscs) {
  auto catalog = std::make_unique<Catalog>();
  std::uint32_t seed = 2024;
  const std::string mb = kestrova::utf8ToCp1251(" МБ");
  std::vector<AviInfoData> earlier;
  earlier.reserve(static_cast<std::size_t>(discs) * kFilmsPerDisc);
  for (int d = 0; d < discs; ++d) {
    const std::string disc = kestrova::utf8ToCp1251("Диск ") + std::to_string(d + 1);
    const char* type = kTypes[next(seed) % kTypes.size()];
    for (int f = 0; f < kFilmsPerDisc; ++f) {
      AviInfoData film;
      if (!earlier.empty() && next(seed) % 20 == 0) {
        // The copy keeps its size, so a disc holding it may come out over-full too.
        film = earlier[next(seed) % earlier.size()];
        film.Duration = "1:" + std::to_string(10 + next(seed) % 50) + ":0";
      } else {
        std::string title;
        for (int w = 0, words = 1 + static_cast<int>(next(seed) % 4); w < words; ++w)
          title += std::string(w ? " " : "") + kWords[next(seed) % kWords.size()];
        film.Title =
            kestrova::utf8ToCp1251(title + " (" + std::to_string(1960 + next(seed) % 60) + ")");
        film.Quality = kQualities[next(seed) % kQualities.size()];
        // A disc's films fill 60–105 % of it, so a few discs come out over-full.
        const double share = capacityMb(type) / kFilmsPerDisc * (60 + next(seed) % 46) / 100;
        film.FileSize =
            std::to_string(static_cast<int>(share)) + "," + std::to_string(next(seed) % 100) + mb;
        film.Duration = std::to_string(1 + next(seed) % 2) + ":" + std::to_string(next(seed) % 60) +
                        ":" + std::to_string(next(seed) % 60);
        film.FrameSize = kFrames[next(seed) % kFrames.size()];
        film.VideoCodec = kVideo[next(seed) % kVideo.size()];
        film.VideoBitrate = std::to_string(500 + next(seed) % 8000) + " kbps";
        film.AudioCodec = kAudio[next(seed) % kAudio.size()];
        film.AudioBitrate = std::to_string(64 + next(seed) % 384) + " kbps";
        film.Bpp = "0." + std::to_string(100 + next(seed) % 200);
        earlier.push_back(film);
      }
      film.DiscName = disc;
      film.DiscType = type;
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

void BM_Stats(benchmark::State& state) {
  const auto& tree = catalog().tree();
  kestrova::CatalogStats stats;
  for (auto _ : state)
    stats = kestrova::computeStats(tree);
  state.counters["films"] = stats.films;
  state.counters["overfull"] = static_cast<double>(stats.overfull.size());
}

void BM_Dupes(benchmark::State& state) {
  const auto& tree = catalog().tree();
  std::size_t groups = 0;
  for (auto _ : state)
    groups = kestrova::findDuplicates(tree).size();
  state.counters["films"] = static_cast<double>(tree.count() - kDiscs);
  state.counters["groups"] = static_cast<double>(groups);
}

// Built and written to a file, as `kestrova-cli report … --browse` does after the load.
template <std::string (*Render)(const kestrova::CatalogTree&)>
void BM_Write(benchmark::State& state) {
  const auto& tree = catalog().tree();
  const std::string path =
      (std::filesystem::temp_directory_path() / "kestrova-bench-collection.out").string();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = Render(tree);
    kestrova::writeReportFile(path, out);
    bytes = out.size();
  }
  std::filesystem::remove(path);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(BM_Stats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dupes)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Write, kestrova::browsePage)
    ->Name("BM_BrowsePageWritten")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Write, kestrova::csvReport)
    ->Name("BM_CsvWritten")
    ->Unit(benchmark::kMillisecond);

int writeFramedPage(const std::filesystem::path& folder, std::string film) {
  if (film.empty())
    film = kestrova::bench::sampleFilm720p();
  const kestrova::FilmFrames frames = kestrova::takeFilmFrames(film);
  if (film.empty() || !frames.ok()) {
    std::cerr << "no frames from the film «" << film << "»: " << frames.problem << "\n";
    return 1;
  }
  std::filesystem::create_directories(folder);
  const std::string catalogPath = (folder / "films.pkb").string();
  const auto small = makeCatalog(10);
  kestrova::CatalogStore().SaveData(catalogPath, *small, kestrova::Options{});
  // Copies of the film's frames under every film's name, written plainly: this is a
  // fixture, not a catalog to keep.
  const std::filesystem::path framesFolder = kestrova::framesFolderOf(catalogPath);
  std::filesystem::create_directories(framesFolder);
  std::size_t frameBytes = 0, films = 0;
  for (const auto* n = small->tree().first(); n; n = n->next()) {
    if (!n->record())
      continue;
    ++films;
    const std::string key = kestrova::filmFramesKey(kestrova::fileTextsOf(*n->record()));
    for (std::size_t i = 0; i < frames.frames.size(); ++i) {
      std::ofstream(framesFolder / kestrova::frameFileName(key, static_cast<int>(i) + 1),
                    std::ios::binary)
          << frames.frames[i].jpeg;
      frameBytes += frames.frames[i].jpeg.size();
    }
  }
  const auto started = std::chrono::steady_clock::now();
  const std::string page = kestrova::browsePageWithFrames(small->tree(), catalogPath);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  kestrova::writeReportFile((folder / "films.html").string(), page);
  const std::size_t bare = kestrova::browsePage(small->tree()).size();
  std::cout << films << " films with " << frames.frames.size() << " frames each ("
            << frameBytes / films / frames.frames.size() / 1024.0 << " KB a frame, "
            << frames.frames.front().width << "x" << frames.frames.front().height << ")\n"
            << "  page with frames: " << page.size() / 1e6 << " MB (without: " << bare / 1e6
            << " MB), built in " << ms << " ms\n"
            << "  per 1,000 films with frames: " << (page.size() - bare) * 1000.0 / films / 1e6
            << " MB of frames\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-page") == 0) {
    kestrova::writeReportFile(argv[2], kestrova::browsePage(catalog().tree()));
    return 0;
  }
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-framed-page") == 0)
    return writeFramedPage(argv[2], argc == 4 ? argv[3] : "");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

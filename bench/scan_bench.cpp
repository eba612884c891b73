// A whole disc of 10,000 small AVI files in 100 folders: the scan (walk and probe, warm
// cache), the review against a catalog of 100,000 films, a title edit in the review, and
// filing the checked films.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/main_commands.h"
#include "scan/batch_filing.h"
#include "scan/scan_engine.h"
#include "scan/scan_review.h"
#include "yes_ui.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrova;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kCatalogFilms = 100000;

// The header of a small AVI file of the common layout; `frames` varies the texts.
std::string aviBytes(std::int32_t frames) {
  // Bytes not set below stay zero. The file ends with the header, at 320 bytes, though the RIFF
  // size written into it is far larger.
  std::string b(320, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b.replace(0, 4, "RIFF");
  put32(4, 1000000 + static_cast<std::uint32_t>(frames) * 7000);
  b.replace(8, 16, "AVI LIST....hdrl");
  b.replace(24, 4, "avih");
  put32(28, 56);
  // 40,000 microseconds a frame is 25 frames a second, so the 1,000 frames of the first file last
  // 40 seconds.
  put32(32, 40000);
  put32(48, static_cast<std::uint32_t>(frames));
  put32(64, 640);
  put32(68, 272);
  b.replace(88, 4, "LIST");
  // 116 covers the list type (4), the stream header chunk (8 + 56) and a format chunk (8 + 40), so
  // a second stream's list begins at 212. Counted the same way, 228 is the size of its stream
  // header and 296 the start of its format data.
  put32(92, 116);
  // The four dots only hold the place of the chunk size, which the next line writes over them, so
  // the order matters.
  b.replace(96, 16, "strlstrh....vids");
  put32(104, 56);
  b.replace(112, 4, "XVID");
  b.replace(188, 4, "XVID");
  put32(228, 56);
  b[296] = 0x55;
  put32(304, 16000);
  return b;
}

class Disc {
 public:
  Disc() {
    std::string templ = (fs::temp_directory_path() / "kestrova-scan-bench-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
      std::abort();
    root_ = templ;
    for (int f = 0; f < kFolders; ++f) {
      const fs::path folder = root_ / ("season " + std::to_string(f));
      fs::create_directories(folder);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        // Frame counts run from 1,000 to 10,999, a different one for each file. The temporary
        // stream closes at the end of the statement, so each file is flushed before the scan
        // below.
        std::ofstream(folder / ("episode " + std::to_string(i) + ".avi"), std::ios::binary)
            << aviBytes(1000 + f * kFilesPerFolder + i);
      }
    }
    scanFolder(root_.string());  // warm the cache
  }
  ~Disc() {
    // Given an error code, remove_all reports a failed deletion through it; an exception leaving
    // the destructor would end the program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

const Disc& disc() {
  static const Disc d;
  return d;
}

void fillCatalog(Catalog& catalog, int films) {
  for (int i = 0; i < films; ++i) {
    FileTexts t;
    t.Title = "Film " + std::to_string(i);
    t.FileSize = std::to_string(700 + i % 700) + " MB";
    t.Duration = "1:45:0";
    // Integer division puts 20 films on each disc, so 100,000 films make 5,000 discs.
    catalog.FillAviData("Disc " + std::to_string(i / 20), t, "DVD", "DVD Rip");
    catalog.AddToData(catalog.CurrentData);
  }
}

// Shared and read-only; BM_FileDisc, which files into its catalog, fills one of its own.
const Catalog& bigCatalog() {
  static const std::unique_ptr<Catalog> catalog = [] {
    auto c = std::make_unique<Catalog>();
    fillCatalog(*c, kCatalogFilms);
    return c;
  }();
  return *catalog;
}

void BM_FindAviFiles(benchmark::State& state) {
  for (auto _ : state) {
    FoundFiles found = findFilms(disc().root(), nullptr, {});
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindAviFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ScanFolder(benchmark::State& state) {
  ScanOptions options;
  options.probeThreads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    ScanResult scan = scanFolder(disc().root(), options);
    benchmark::DoNotOptimize(scan);
  }
  state.counters["files"] = kFolders * kFilesPerFolder;
}
BENCHMARK(BM_ScanFolder)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// What the user waits for between choosing the folder and seeing the review table.
void BM_ScanAndReviewAgainstBigCatalog(benchmark::State& state) {
  // Fetched before the loop, so filling the catalog stays out of the time.
  const Catalog& catalog = bigCatalog();
  for (auto _ : state) {
    ScanReview review(scanFolder(disc().root()), catalog, "DVD Rip");
    benchmark::DoNotOptimize(review);
  }
}
BENCHMARK(BM_ScanAndReviewAgainstBigCatalog)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

// An edited title reclassifies every row.
void BM_TitleEditInReview(benchmark::State& state) {
  ScanReview review(scanFolder(disc().root()), bigCatalog(), "DVD Rip");
  int n = 0;
  for (auto _ : state)
    review.setTitle(5000, "Edited " + std::to_string(n++));
}
BENCHMARK(BM_TitleEditInReview)->Unit(benchmark::kMillisecond)->UseRealTime();

// Filing goes through the add rules' lookups, which the tree answers from its indexes.
void BM_FileDisc(benchmark::State& state) {
  const auto films = static_cast<std::size_t>(state.range(0));
  const int catalogFilms = static_cast<int>(state.range(1));
  // One scan serves all passes: being const, it cannot be moved from by the reviews built on it.
  const ScanResult scan = scanFolder(disc().root());
  for (auto _ : state) {
    // Filing changes the catalog, so each pass gets fresh commands, catalog and review, made while
    // the clock is stopped.
    state.PauseTiming();
    test::YesUi ui;
    auto commands = std::make_unique<MainCommands>(ui);
    fillCatalog(commands->catalog(), catalogFilms);
    ScanReview review(scan, commands->catalog(), "DVD Rip");
    // Rows from `films` on are unchecked, which leaves the first `films` rows to file: with 200,
    // rows 200 to 9,999 are listed; with 10,000 the list is empty.
    std::vector<std::size_t> rest;
    for (std::size_t i = films; i < review.size(); ++i)
      rest.push_back(i);
    review.setChecked(rest, false);
    state.ResumeTiming();
    const FilingReport report = fileReview(commands->session(), review, {.sameTitleAnswer = true});
    benchmark::DoNotOptimize(report);
    state.PauseTiming();
    // Freeing a catalog of up to 100,000 films is kept out of the time; the clock must run again
    // before the loop comes round.
    commands.reset();
    state.ResumeTiming();
  }
}
// The whole disc into an empty catalog, then 200 films into one of 100,000. With one iteration,
// each figure is a single pass.
BENCHMARK(BM_FileDisc)
    ->Args({10000, 0})
    ->Args({200, 100000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

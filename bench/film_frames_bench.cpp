// Taking the six frames of a film: a 720p H.264 film of two minutes with a key frame every
// ten seconds, made once by ffmpeg in the temporary folder. Six frames must take under
// 150 ms of CPU; the frames of 100 such films (hard links to one file) under 20 s, and so
// must kestrova-cli scan --frames of a folder of them: probe, filing, save and frames.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "probe/film_frames.h"
#include "sample_film.h"
#include "subcommands.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFolder = kestrova::bench::sampleFilmFolder();

std::string film() {
  return kestrova::bench::sampleFilm720p();
}

void BM_SixFramesOf720pFilm(benchmark::State& state) {
  const std::string path = film();
  if (path.empty()) {
    state.SkipWithError("ffmpeg could not make the film (Debian: ffmpeg)");
    return;
  }
  for (auto _ : state) {
    const kestrova::FilmFrames r = kestrova::takeFilmFrames(path);
    if (!r.ok())
      state.SkipWithError(r.problem.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["target_cpu_ms"] = 150;
}
BENCHMARK(BM_SixFramesOf720pFilm)->Unit(benchmark::kMillisecond);

// 100 films of different names (hard links to the one film), made once.
fs::path shelfOfHundredFilms(const std::string& path) {
  const fs::path shelf = kFolder / "shelf";
  fs::create_directories(shelf);
  for (int i = 0; i < 100; ++i) {
    const fs::path link = shelf / ("film-" + std::to_string(i) + ".mkv");
    if (!fs::exists(link))
      fs::create_hard_link(path, link);
  }
  return shelf;
}

void BM_FramesOfHundredFilms(benchmark::State& state) {
  const std::string path = film();
  if (path.empty()) {
    state.SkipWithError("ffmpeg could not make the film (Debian: ffmpeg)");
    return;
  }
  const fs::path shelf = shelfOfHundredFilms(path);
  std::vector<std::string> films;
  for (int i = 0; i < 100; ++i)
    films.push_back((shelf / ("film-" + std::to_string(i) + ".mkv")).string());
  for (auto _ : state) {
    for (const std::string& f : films)
      benchmark::DoNotOptimize(kestrova::takeFilmFrames(f));
  }
  state.counters["target_s"] = 20;
}
BENCHMARK(BM_FramesOfHundredFilms)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// kestrova-cli scan CATALOG SHELF --frames into a new catalog: every film probed, filed,
// saved, and its six frames taken and written under the catalog's lock.
void BM_ScanOfHundredFilmsWithFrames(benchmark::State& state) {
  const std::string path = film();
  if (path.empty()) {
    state.SkipWithError("ffmpeg could not make the film (Debian: ffmpeg)");
    return;
  }
  const fs::path shelf = shelfOfHundredFilms(path);
  const fs::path catalog = kFolder / "scanned.pkb";
  const fs::path frames = kFolder / "scanned.frames";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(catalog);
    fs::remove_all(frames);
    state.ResumeTiming();
    std::ostringstream out, err;
    std::istringstream in;
    kestrova::cli::CliIo io{out, err, in, false};
    const int status = kestrova::cli::runCli(
        {"scan", catalog.string(), shelf.string(), "--quality", "TS", "--frames"}, io);
    if (status != 0 || out.str().find("Сняты кадры фильмов: 100") == std::string::npos) {
      state.SkipWithError((out.str() + err.str()).c_str());
      break;
    }
  }
  std::size_t written = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(frames))
    ++written;
  state.counters["frames"] = static_cast<double>(written);
  state.counters["target_s"] = 20;
}
BENCHMARK(BM_ScanOfHundredFilmsWithFrames)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

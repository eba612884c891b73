// Taking the six frames of a film: a 720p H.264 film of two minutes with a key frame every
// ten seconds, made once by ffmpeg in the temporary folder. Six frames must take under
// 150 ms of CPU; the frames of 100 such films (hard links to one file) under 20 s.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "probe/film_frames.h"
#include "sample_film.h"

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

void BM_FramesOfHundredFilms(benchmark::State& state) {
  const std::string path = film();
  if (path.empty()) {
    state.SkipWithError("ffmpeg could not make the film (Debian: ffmpeg)");
    return;
  }
  const fs::path shelf = kFolder / "shelf";
  fs::create_directories(shelf);
  std::vector<std::string> films;
  for (int i = 0; i < 100; ++i) {
    const fs::path link = shelf / ("film-" + std::to_string(i) + ".mkv");
    if (!fs::exists(link))
      fs::create_hard_link(path, link);
    films.push_back(link.string());
  }
  for (auto _ : state) {
    for (const std::string& f : films)
      benchmark::DoNotOptimize(kestrova::takeFilmFrames(f));
  }
  state.counters["target_s"] = 20;
}
BENCHMARK(BM_FramesOfHundredFilms)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

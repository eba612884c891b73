// Frames of a hostile film: the small MJPEG fixture with every JPEG header claiming a
// picture of 16000×16000. Frame taking must end with a reason within the media worker's
// limits; the counters give the wall time and the peak memory of the process that decoded
// (the worker where there is one).
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "probe/film_frames.h"
#if __has_include("probe/media_worker.h")
#include "probe/media_worker.h"
#define KESTROVA_HAS_MEDIA_WORKER 1
#endif

namespace {

namespace fs = std::filesystem;

std::string giantFilm() {
  static const std::string path = [] {
    std::ifstream in(std::string(KESTROVA_MEDIA_FIXTURES) + "/mjpeg_pcm.mov", std::ios::binary);
    std::string film((std::istreambuf_iterator<char>(in)), {});
    for (std::size_t at = film.find("\xFF\xC0\x00\x11"); at != std::string::npos;
         at = film.find("\xFF\xC0\x00\x11", at + 4)) {
      for (std::size_t field : {at + 5, at + 7}) {
        film[field] = static_cast<char>(16000 >> 8);
        film[field + 1] = static_cast<char>(16000 & 0xFF);
      }
    }
    // The sample description says so too (width and height 28 bytes after its "jpeg").
    const std::size_t entry = film.find("stsd") + 16;
    for (std::size_t field : {entry + 28, entry + 30}) {
      film[field] = static_cast<char>(16000 >> 8);
      film[field + 1] = static_cast<char>(16000 & 0xFF);
    }
    const fs::path file = fs::temp_directory_path() / "kestrova-giant-mjpeg.mov";
    std::ofstream(file, std::ios::binary) << film;
    return file.string();
  }();
  return path;
}

// The peak resident memory of a process in MB, from /proc.
double peakMegabytes(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::strtod(line.c_str() + 6, nullptr) / 1024;
  }
  return 0;
}

void BM_FramesOfGiantMjpegFilm(benchmark::State& state) {
  const std::string film = giantFilm();
  std::string problem;
  for (auto _ : state) {
    const kestrova::FilmFrames r = kestrova::takeFilmFrames(film);
    problem = r.problem;
    if (r.ok())
      state.SkipWithError("the giant film gave frames");
  }
#ifdef KESTROVA_HAS_MEDIA_WORKER
  const pid_t worker = kestrova::threadMediaWorker().pid();
  state.counters["peak_mb"] = worker > 0 ? peakMegabytes(std::to_string(worker)) : 0;
#else
  state.counters["peak_mb"] = peakMegabytes("self");
#endif
  state.SetLabel(problem);
}
BENCHMARK(BM_FramesOfGiantMjpegFilm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// Probes 1,000 small AVI files in one process. With --make-files DIR [COUNT] it only
// writes the files, for bench/compare_probe.sh to time other tools on the same files.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "probe/avi_probe.h"
#include "probe/film_probe.h"
#include "sample_avi.h"

namespace {

constexpr int kFileCount = 1000;

// Varied files: three frame rates, three frame sizes, 10 to 40 frames.
std::vector<std::string> makeFiles(const std::filesystem::path& dir, int count) {
  constexpr std::int32_t kFrameTimes[] = {40000, 33367, 41708};
  constexpr std::int32_t kWidths[] = {640, 512, 720};
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    kestrova::bench::SampleAvi avi;
    avi.frameTimeUs = kFrameTimes[i % 3];
    avi.width = kWidths[(i / 3) % 3];
    avi.height = avi.width * 9 / 16;
    avi.frames = 10 + i % 31;
    avi.frameBytes = 150 + (i % 7) * 20;
    char name[32];
    std::snprintf(name, sizeof name, "film%04d.avi", i);
    paths.push_back((dir / name).string());
    std::ofstream(paths.back(), std::ios::binary) << avi.bytes();
  }
  return paths;
}

class SampleFolder {
 public:
  SampleFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
      std::abort();
    dir_ = templ;
    files_ = makeFiles(dir_, kFileCount);
  }
  ~SampleFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::vector<std::string>& files() const { return files_; }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> files_;
};

void BM_ProbeThousandFiles(benchmark::State& state) {
  static const SampleFolder folder;
  const auto& files = folder.files();
  for (auto _ : state) {
    for (const auto& f : files) {
      const kestrova::ProbeResult r = kestrova::probeAviFile(f);
      if (!r.ok())
        state.SkipWithError("a sample file did not probe");
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
  state.counters["per_file"] = benchmark::Counter(
      static_cast<double>(files.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProbeThousandFiles)->Unit(benchmark::kMillisecond);

// The same files through probeFilm, which picks the AVI rules by the name: the cost of
// choosing the rules, next to the AVI probe alone above.
void BM_ProbeThousandFilesByName(benchmark::State& state) {
  static const SampleFolder folder;
  const auto& files = folder.files();
  for (auto _ : state) {
    for (const auto& f : files) {
      const kestrova::ProbeResult r = kestrova::probeFilm(f);
      if (!r.ok())
        state.SkipWithError("a sample file did not probe");
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
  state.counters["per_file"] = benchmark::Counter(
      static_cast<double>(files.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProbeThousandFilesByName)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--make-files") {
    makeFiles(argv[2], argc >= 4 ? std::atoi(argv[3]) : kFileCount);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

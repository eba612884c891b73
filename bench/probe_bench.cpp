// Probes 1,000 small AVI files in one process, and a sparse 4 GB film in the extended
// layout. With --make-files DIR [COUNT] it only writes the small files, for
// bench/compare_probe.sh to time other tools on the same files.

#include <benchmark/benchmark.h>
#include <fcntl.h>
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

constexpr std::int32_t kExtendedFilmFrames = 108000;  // 72 minutes at 25 per second

// A film of 4 GB in the extended layout, written sparse: a small sample's header with a
// "dmlh" of the whole film and its first RIFF chunk stretched to 1 GB, then three
// "RIFF AVIX" chunks of 1 GB. Only a few kilobytes of it are on the disk.
std::string makeExtendedFilm(const std::filesystem::path& dir) {
  constexpr std::int64_t kChunk = std::int64_t{1} << 30;
  auto le32 = [](std::string& s, std::size_t pos, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  kestrova::bench::SampleAvi avi;
  avi.dmlhFrames = kExtendedFilmFrames;
  std::string first = avi.bytes();
  le32(first, 4, static_cast<std::uint32_t>(kChunk - 8));
  std::string avix = "RIFF....AVIXLIST....movi";
  le32(avix, 4, static_cast<std::uint32_t>(kChunk - 8));
  le32(avix, 16, static_cast<std::uint32_t>(kChunk - 20));

  const std::string path = (dir / "extended.avi").string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  bool written =
      fd >= 0 && ::pwrite(fd, first.data(), first.size(), 0) == static_cast<ssize_t>(first.size());
  for (std::int64_t k = 1; k < 4; ++k)
    written = written && ::pwrite(fd, avix.data(), avix.size(), k * kChunk) ==
                             static_cast<ssize_t>(avix.size());
  written = written && ::ftruncate(fd, 4 * kChunk) == 0;
  if (fd >= 0)
    ::close(fd);
  if (!written)
    std::abort();
  return path;
}

class SampleFolder {
 public:
  SampleFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "kestrova-bench-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
      std::abort();
    dir_ = templ;
    files_ = makeFiles(dir_, kFileCount);
    extendedFilm_ = makeExtendedFilm(dir_);
  }
  ~SampleFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::vector<std::string>& files() const { return files_; }
  const std::string& extendedFilm() const { return extendedFilm_; }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> files_;
  std::string extendedFilm_;
};

const SampleFolder& sampleFolder() {
  static const SampleFolder folder;
  return folder;
}

kestrova::ProbeResult probeAvi(const std::string& path) {
  return kestrova::probeAviFile(path);
}

kestrova::ProbeResult probeByName(const std::string& path) {
  return kestrova::probeFilm(path);
}

// The 1,000 files through `probe`: the AVI probe alone, and probeFilm, which picks the AVI
// rules by the name; the difference is the cost of choosing the rules.
void BM_ProbeThousandFiles(benchmark::State& state,
                           kestrova::ProbeResult (*probe)(const std::string&)) {
  const auto& files = sampleFolder().files();
  for (auto _ : state) {
    for (const auto& f : files) {
      const kestrova::ProbeResult r = probe(f);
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
BENCHMARK_CAPTURE(BM_ProbeThousandFiles, avi, probeAvi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProbeThousandFiles, by_name, probeByName)->Unit(benchmark::kMillisecond);

// The 4 GB film: the small reads of any file, plus one per RIFF chunk and a few in the
// header list. Target: under 1 ms of processor time a probe.
void BM_ProbeExtendedFourGigabyteFilm(benchmark::State& state) {
  const std::string& film = sampleFolder().extendedFilm();
  for (auto _ : state) {
    const kestrova::ProbeResult r = kestrova::probeAviFile(film);
    if (!r.ok() || r.FrameCount != kExtendedFilmFrames)
      state.SkipWithError("the 4 GB film was not measured whole");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_ProbeExtendedFourGigabyteFilm)->Unit(benchmark::kMicrosecond);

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

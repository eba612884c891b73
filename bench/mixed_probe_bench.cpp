// Probes 1,000 films of mixed containers the way a scan does, one after another in one
// process: copies of the media fixtures (Matroska, WebM, MP4, MPEG-PS, MPEG-TS, ASF, Ogg,
// FLV, RealMedia, QuickTime, 3GP) and small AVI files, cycled. Wall time, in one run: the
// programs' way, through the media worker (probeFilm), and the media libraries called in
// this process, as before there was a worker.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/media_reader.h"
#include "probe/film_probe.h"
#include "probe/media_probe.h"
#include "probe/probe_title.h"
#include "sample_avi.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFileCount = 1000;
const std::string kFixtures = KESTROVA_MEDIA_FIXTURES;
constexpr const char* kContainers[] = {
    "h264_aac.mkv",  "vp9_opus.webm", "h264_aac.mp4",      "mpeg2_ac3.vob",
    "h264_mp2.ts",   "wmv2_wma.wmv",  "theora_vorbis.ogv", "flv1_mp3.flv",
    "rv20_ra144.rm", "mjpeg_pcm.mov", "h263_aac.3gp",      "mpeg1_mp2.mpg",
};

class MixedFolder {
 public:
  MixedFolder() {
    std::string templ = (fs::temp_directory_path() / "kestrova-mixed-XXXXXX").string();
    if (!::mkdtemp(templ.data()))
      std::abort();
    dir_ = templ;
    constexpr int kKinds = std::size(kContainers) + 1;
    for (int i = 0; i < kFileCount; ++i) {
      char name[32];
      const int kind = i % kKinds;
      if (kind == kKinds - 1) {
        std::snprintf(name, sizeof name, "film%04d.avi", i);
        kestrova::bench::SampleAvi avi;
        avi.frames = 10 + i % 31;
        std::ofstream(dir_ / name, std::ios::binary) << avi.bytes();
      } else {
        const fs::path source = fs::path(kFixtures) / kContainers[kind];
        std::snprintf(name, sizeof name, "film%04d", i);
        fs::copy_file(source, dir_ / (name + source.extension().string()));
        std::snprintf(name, sizeof name, "film%04d%s", i, source.extension().c_str());
      }
      files_.push_back((dir_ / name).string());
    }
  }
  ~MixedFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::vector<std::string>& files() const { return files_; }

 private:
  fs::path dir_;
  std::vector<std::string> files_;
};

const MixedFolder& mixedFolder() {
  static const MixedFolder folder;
  return folder;
}

kestrova::ProbeResult probeInProcess(const std::string& path) {
  if (path.ends_with(".avi"))
    return kestrova::probeAviFile(path);
  const kestrova::MediaRead media = kestrova::readMediaFacts(path);
  if (!media.ok())
    return {};
  return kestrova::filmFromMediaFacts(media.facts, kestrova::titleFromPath(path));
}

kestrova::ProbeResult probeThroughWorker(const std::string& path) {
  return kestrova::probeFilm(path);
}

void BM_ProbeThousandMixedFiles(benchmark::State& state,
                                kestrova::ProbeResult (*probe)(const std::string&)) {
  const auto& files = mixedFolder().files();
  for (auto _ : state) {
    for (const auto& f : files) {
      const kestrova::ProbeResult r = probe(f);
      if (!r.ok())
        state.SkipWithError(("not probed: " + f).c_str());
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files.size()));
}
BENCHMARK_CAPTURE(BM_ProbeThousandMixedFiles, in_process, probeInProcess)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeThousandMixedFiles, through_worker, probeThroughWorker)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

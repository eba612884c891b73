// Probing films of containers other than AVI, one file at a time, and a DVD-Video folder:
// wall time per probe, which includes the media worker's work and the round trip to it
// (the page cache holds the files after the first round). A DVD-Video folder must take
// under 50 ms. The fixtures are those of tests/data/media.
#include <benchmark/benchmark.h>

#include <string>

#include "probe/film_probe.h"

namespace {

const std::string kFixtures = KESTROVA_MEDIA_FIXTURES;

void probeOne(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    const kestrova::ProbeResult r = kestrova::probeFilm(path);
    if (!r.ok())
      state.SkipWithError(("not probed: " + path).c_str());
    benchmark::DoNotOptimize(r);
  }
}

void BM_ProbeDvdVideoFolder(benchmark::State& state) {
  probeOne(state, kFixtures + "/dvd_disc");
  state.counters["target_ms"] = 50;
}
BENCHMARK(BM_ProbeDvdVideoFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProbeContainer(benchmark::State& state, const char* file) {
  probeOne(state, kFixtures + "/" + file);
}
BENCHMARK_CAPTURE(BM_ProbeContainer, mkv, "h264_aac.mkv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeContainer, webm, "vp9_opus.webm")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeContainer, mp4, "h264_aac.mp4")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeContainer, mpeg_ps, "mpeg2_ac3.vob")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeContainer, mpeg_ts, "h264_mp2.ts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeContainer, asf, "wmv2_wma.wmv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeContainer, ogg, "theora_vorbis.ogv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeContainer, flv, "flv1_mp3.flv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ProbeContainer, rm, "rv20_ra144.rm")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

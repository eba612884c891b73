#include <gtest/gtest.h>

#include "probe/avi_probe.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

std::string fixture(const char* name) {
  return std::string(KESTROVA_TEST_DATA) + "/probe/" + name;
}

struct FixtureCase {
  const char* file;
  FileTexts texts;
  std::int32_t width, height, frameCount;
};

// Files made by ffmpeg (see tests/data/probe/README.md). The expected texts were worked
// out by hand from the header bytes, read with a hex dump:
//
// xvid_mp3_25fps.avi: RIFF 14604, frame time 40000, 17 frames, 64x48, handler and
//   compression XVID, L 4320 (4 KB index reservation), H 56, tag 0x55, 4000 bytes/s.
//   F = 25, T = 0.68 s → "0:0:1"; M = 0.0139 → ".01"; A = 32;
//   V = (14604 / 0.68 − 4000) × 0.008 − 5 = (21476.47 − 4000) × 0.008 − 5 = 134.81 → 135;
//   B = 134811.8 / (3072 × 25) = 1.75536.
// mjpeg_pcm_2997fps.avi: RIFF 17320, frame time 33366, 6 frames, 48x32, MJPG, tag 1,
//   16000 bytes/s. T = 0.200196 s → "0:0:0"; M = 0.0165 → ".02"; A = 128;
//   V = (17320 / 0.200196 − 16000) × 0.008 − 5 = (86515.2 − 16000) × 0.008 − 5 = 559.12;
//   B = 559121.7 / (1536 × 29.97063) = 559121.7 / 46034.9 = 12.1456.
// dx50_ac3_23976fps.avi: RIFF 16084, frame time 41708, 10 frames, 64x48, handler and
//   compression DX50, tag 0x2000, 12000 bytes/s. T = 0.41708 s; M = 0.0153 → ".02"; A = 96;
//   V = (16084 / 0.41708 − 12000) × 0.008 − 5 = (38563.35 − 12000) × 0.008 − 5 = 207.51;
//   B = 207506.8 / (3072 × 23.97622) = 207506.8 / 73654.9 = 2.81728.
// raw_rgb_noaudio.avi: RIFF 7794, frame time 100000, 5 frames, 16x8, zero handler and
//   compression, no audio stream: H 248 (the OpenDML header's size) and tag 20041 ("IN" of
//   the INFO list after it), rate 14. T = 0.5 s → seconds round half to even, 0; M = 0.00743 →
//   ".01"; A = 0.112 → 0; V = (7794 / 0.5 − 14) × 0.008 − 5 = 119.592; B = 119592 / (128 × 10)
//   = 93.43125.
TEST(ProbeFixtures, RealFilesFromAnEncoder) {
  const std::string zeros(4, '\0');
  const FixtureCase cases[] = {
      {"xvid_mp3_25fps.avi",
       {"xvid_mp3_25fps", w(".01 МБ"), "0:0:1", "64x48", "XVID", "XVID", "135 kbps",
        "MPEG-1 Layer 3", "32 kbps", "1.755"},
       64,
       48,
       17},
      {"mjpeg_pcm_2997fps.avi",
       {"mjpeg_pcm_2997fps", w(".02 МБ"), "0:0:0", "48x32", "MJPG", "MJPG", "559 kbps", "PCM",
        "128 kbps", "12.14"},
       48,
       32,
       6},
      {"dx50_ac3_23976fps.avi",
       {"dx50_ac3_23976fps", w(".02 МБ"), "0:0:0", "64x48", "DX50", "DivX 5", "208 kbps", "AC3",
        "96 kbps", "2.817"},
       64,
       48,
       10},
      {"raw_rgb_noaudio.avi",
       {"raw_rgb_noaudio", w(".01 МБ"), "0:0:0", "16x8", zeros, zeros, "120 kbps",
        "Unknown (20041)", " kbps", "93.43"},
       16,
       8,
       5},
  };
  for (const auto& c : cases) {
    const ProbeResult r = probeAviFile(fixture(c.file));
    ASSERT_EQ(r.status, ProbeResult::Status::Ok) << c.file;
    EXPECT_EQ(r.texts, c.texts) << c.file;
    EXPECT_EQ(r.Width, c.width) << c.file;
    EXPECT_EQ(r.Height, c.height) << c.file;
    EXPECT_EQ(r.FrameCount, c.frameCount) << c.file;
    EXPECT_FALSE(r.selectsDvd) << c.file;
  }
}

}  // namespace
}  // namespace kestrova

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "probe/avi_bytes.h"
#include "probe/film_probe.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::TempDir;
using test::w;

std::string media(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/media/" + name;
}

struct MediaCase {
  const char* file;
  const char* container;
  FileTexts texts;
  std::int32_t width, height, frameCount;
  std::uint64_t sizeBytes;
  double seconds;
};

// Files made by tests/data/media/make_fixtures.sh. The figures the texts come from were
// read from the headers (sizes on disk, the container's duration, the rates it states);
// the texts were worked out by hand from them:
//
// h264_aac.mkv: 15968 bytes, 2.021 s, no rates stated. V = 15968 / 2.021 × 0.008 − 5 =
//   58.21; B = 58208 / (64 × 48 × 25) = 0.7579; frames 2.021 × 25 = 50.5 → 51.
// vp9_opus.webm: 17637 bytes, 2.008 s, 30 fps. V = 17637 / 2.008 × 0.008 − 5 = 65.27;
//   B = 65267 / (3072 × 30) = 0.7082; frames 60.24 → 60.
// h264_aac.mp4: the MP4 sample table gives video 24612 bit/s, audio 32391 bit/s: 25 and
//   32 kbps; B = 24612 / 76800 = 0.3204.
// hevc_noaudio.m4v: video 6445 bit/s at 24000/1001 fps, 2.002 s: B = 6445 / (3072 ×
//   23.976) = 0.0875; frames 48.0 → 48; no audio: both audio texts empty.
// mjpeg_pcm.mov: QuickTime brand "qt  "; video 147468 bit/s, PCM 22050 × 16 bit = 352800
//   bit/s → 353 kbps; B = 147468 / 76800 = 1.9201.
// h263_aac.3gp: 176x144 at 15 fps, video 28216, audio 12992 bit/s; B = 28216 / (25344 ×
//   15) = 0.0742.
// mpeg1_mp2.mpg: 34816 bytes, 2.010911 s, MP2 64000 bit/s (8000 bytes/s); the program
//   stream states no video rate: V = (17313.6 − 8000) × 0.008 − 5 = 69.51; B = 0.9051.
// mpeg2_ac3.vob: 45056 bytes, 2.005333 s, AC3 96000 bit/s: V = (22468.1 − 12000) × 0.008 −
//   5 = 78.74; B = 1.0253.
// h264_mp2.ts: 35156 bytes, 2.010022 s, MP2 64000: V = (17490.4 − 8000) × 0.008 − 5 =
//   70.92; B = 0.9235; FourCC: H.264's stream type 27.
// mpeg2_ac3.m2ts: 61440 bytes, 2.005333 s, AC3 96000: V = (30638.3 − 12000) × 0.008 − 5 =
//   144.11; B = 1.8764; stream type 2.
// wmv2_wma.wmv: 29707 bytes, 2.092 s, WMA 32000: V = (14200.3 − 4000) × 0.008 − 5 = 76.60;
//   B = 0.9974; frames 52.3 → 52.
// theora_vorbis.ogv: 12966 bytes, 2 s, Vorbis nominal 24000: V = (6483 − 3000) × 0.008 −
//   5 = 22.86; B = 0.2977; Ogg has no codec IDs, so no FourCC.
// flv1_mp3.flv: the metadata states video 200 kbps, MP3 32 kbps; 2.049999 s; B = 200000 /
//   76800 = 2.6041; frames 51.25 → 51; FLV codec ID 2 (Sorenson H.263).
// rv20_ra144.rm: video 50000, audio 8000 bit/s stated; B = 0.6510.
TEST(MediaFixtures, EveryContainerGivesTheTextsOfTheAviPatterns) {
  const MediaCase cases[] = {
      {"h264_aac.mkv",
       "Matroska",
       {"h264_aac", w(".02 МБ"), "0:0:2", "64x48", "V_MPEG4/ISO/AVC", "H.264", "58 kbps", "AAC",
        " kbps", "0.757"},
       64,
       48,
       51,
       15968,
       2.021},
      {"vp8_vorbis.webm",
       "WebM",
       {"vp8_vorbis", w(".02 МБ"), "0:0:2", "64x48", "V_VP8", "VP8", "64 kbps", "Vorbis", " kbps",
        "0.835"},
       64,
       48,
       50,
       17327,
       2.003},
      {"vp9_opus.webm",
       "WebM",
       {"vp9_opus", w(".02 МБ"), "0:0:2", "64x48", "V_VP9", "VP9", "65 kbps", "Opus", " kbps",
        "0.708"},
       64,
       48,
       60,
       17637,
       2.008},
      {"h264_aac.mp4",
       "MP4",
       {"h264_aac", w(".02 МБ"), "0:0:2", "64x48", "avc1", "H.264", "25 kbps", "AAC", "32 kbps",
        "0.320"},
       64,
       48,
       50,
       17042,
       2},
      {"hevc_noaudio.m4v",
       "MP4",
       {"hevc_noaudio", w(".01 МБ"), "0:0:2", "64x48", "hvc1", "HEVC", "6 kbps", "", "", "0.087"},
       64,
       48,
       48,
       5509,
       2.002},
      {"mjpeg_pcm.mov",
       "QuickTime",
       {"mjpeg_pcm", w(".12 МБ"), "0:0:2", "64x48", "jpeg", "Motion JPEG", "147 kbps", "PCM",
        "353 kbps", "1.920"},
       64,
       48,
       50,
       127010,
       2},
      {"h263_aac.3gp",
       "3GP",
       {"h263_aac", w(".01 МБ"), "0:0:2", "176x144", "s263", "H.263", "28 kbps", "AAC", "13 kbps",
        "0.074"},
       176,
       144,
       30,
       12139,
       2},
      {"mpeg1_mp2.mpg",
       "MPEG-PS",
       {"mpeg1_mp2", w(".03 МБ"), "0:0:2", "64x48", "", "MPEG-1", "70 kbps", "MPEG-1 Layer 2",
        "64 kbps", "0.905"},
       64,
       48,
       50,
       34816,
       2.010911},
      {"mpeg2_ac3.vob",
       "MPEG-PS",
       {"mpeg2_ac3", w(".04 МБ"), "0:0:2", "64x48", "", "MPEG-2", "79 kbps", "AC3", "96 kbps",
        "1.025"},
       64,
       48,
       50,
       45056,
       2.005333},
      {"h264_mp2.ts",
       "MPEG-TS",
       {"h264_mp2", w(".03 МБ"), "0:0:2", "64x48", "27", "H.264", "71 kbps", "MPEG-1 Layer 2",
        "64 kbps", "0.923"},
       64,
       48,
       50,
       35156,
       2.010022},
      {"mpeg2_ac3.m2ts",
       "MPEG-TS",
       {"mpeg2_ac3", w(".06 МБ"), "0:0:2", "64x48", "2", "MPEG-2", "144 kbps", "AC3", "96 kbps",
        "1.876"},
       64,
       48,
       50,
       61440,
       2.005333},
      {"wmv2_wma.wmv",
       "ASF",
       {"wmv2_wma", w(".03 МБ"), "0:0:2", "64x48", "WMV2", "WMV 8", "77 kbps", "WMA", "32 kbps",
        "0.997"},
       64,
       48,
       52,
       29707,
       2.092},
      {"theora_vorbis.ogv",
       "Ogg",
       {"theora_vorbis", w(".01 МБ"), "0:0:2", "64x48", "", "Theora", "23 kbps", "Vorbis",
        "24 kbps", "0.297"},
       64,
       48,
       50,
       12966,
       2},
      {"flv1_mp3.flv",
       "FLV",
       {"flv1_mp3", w(".01 МБ"), "0:0:2", "64x48", "2", "Sorenson Spark", "200 kbps",
        "MPEG-1 Layer 3", "32 kbps", "2.604"},
       64,
       48,
       51,
       12830,
       2.049999},
      {"rv20_ra144.rm",
       "RealMedia",
       {"rv20_ra144", w(".02 МБ"), "0:0:2", "64x48", "RV20", "RealVideo 2", "50 kbps", "RealAudio",
        "8 kbps", "0.651"},
       64,
       48,
       50,
       19300,
       2},
  };
  for (const auto& c : cases) {
    const ProbeResult r = probeFilm(media(c.file));
    ASSERT_TRUE(r.ok()) << c.file << ": " << r.reason;
    EXPECT_EQ(r.texts, c.texts) << c.file;
    EXPECT_EQ(r.container, c.container) << c.file;
    EXPECT_EQ(r.Width, c.width) << c.file;
    EXPECT_EQ(r.Height, c.height) << c.file;
    EXPECT_EQ(r.FrameCount, c.frameCount) << c.file;
    EXPECT_EQ(r.sizeBytes, c.sizeBytes) << c.file;
    EXPECT_DOUBLE_EQ(r.durationSeconds, c.seconds) << c.file;
    EXPECT_FALSE(r.selectsDvd) << c.file;
  }
}

TEST(MediaFixtures, FilesThatAreNoFilmFailWithTheReason) {
  const TempDir dir;
  const std::string fifo = dir.path("pipe.mkv");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path("folder.mkv"));
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {media("audio_only.ogg"), "в файле нет видео"},
      {media("cut_short.mkv"), "файл обрезан"},
      {media("empty.wmv"), "файл пуст"},
      {media("random_bytes.mp4"), "это не видеофайл известного формата"},
      {media("make_fixtures.sh"), "это не видеофайл известного формата"},
      // A bare MPEG-2 video stream has no container to state its duration.
      {media("mpeg2_elementary.m2v"), "продолжительность не указана"},
      {dir.path("missing.mp4"), "нет такого файла"},
      {fifo, "это не обычный файл"},
      {"/dev/null", "это не обычный файл"},
      {dir.path("folder.mkv"), "это папка без DVD-Video"},
  };
  for (const auto& c : cases) {
    const ProbeResult r = probeFilm(c.path);
    EXPECT_EQ(r.status, ProbeResult::Status::NotAFilm) << c.path;
    EXPECT_EQ(r.reason, c.reason) << c.path;
    EXPECT_EQ(probeFailureMessage(r, c.path), "Невозможно открыть " + c.path + ": " + c.reason);
    EXPECT_EQ(r.texts, FileTexts{}) << c.path;
  }
}

// A Matroska or MP4 file cut anywhere: never a film of the cut file's bytes, and never a
// crash; the cut MP4 of a "moov first" file still has its whole header.
TEST(MediaFixtures, FilesCutAnywhereAreRefusedOrRead) {
  const TempDir dir;
  for (const char* name : {"h264_aac.mkv", "h264_aac.mp4", "wmv2_wma.wmv", "h264_mp2.ts"}) {
    std::ifstream in(media(name), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (std::size_t cut : {std::size_t{1}, std::size_t{100}, bytes.size() / 3, bytes.size() - 1}) {
      const std::string path = dir.write(std::string("cut_") + name, bytes.substr(0, cut));
      const ProbeResult r = probeFilm(path);
      if (r.ok()) {
        EXPECT_GT(r.durationSeconds, 0) << name << " cut at " << cut;
        EXPECT_EQ(r.sizeBytes, cut) << name;
      } else {
        EXPECT_EQ(r.status, ProbeResult::Status::NotAFilm) << name;
        EXPECT_FALSE(r.reason.empty()) << name;
      }
      if (std::string(name).ends_with(".mkv") && cut > 1) {
        EXPECT_NE(r.reason.find("обрезан"), std::string::npos) << cut << ": " << r.reason;
      }
    }
  }
}

// Another program cuts the file and writes it back while it is probed, again and again:
// each probe gives the film or a reason, never a crash or a film of a size it never had.
TEST(MediaFixtures, AFileThatShrinksAndGrowsWhileReadGivesAnAnswer) {
  const TempDir dir;
  for (const char* name : {"h264_mp2.ts", "h264_aac.mp4", "mpeg2_ac3.vob"}) {
    std::ifstream in(media(name), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string path = dir.write(name, bytes);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
      for (std::size_t i = 0; !stop; ++i) {
        std::filesystem::resize_file(path, (i % 7) * bytes.size() / 7);
        std::ofstream(path, std::ios::binary | std::ios::in)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      }
    });
    for (int i = 0; i < 20; ++i) {
      const ProbeResult r = probeFilm(path);
      if (r.ok()) {
        EXPECT_LE(r.sizeBytes, bytes.size()) << name;
        EXPECT_GT(r.Width, 0) << name;
      } else {
        EXPECT_EQ(r.status, ProbeResult::Status::NotAFilm) << name;
        EXPECT_FALSE(r.reason.empty()) << name;
      }
    }
    stop = true;
    writer.join();
  }
}

// The Matroska fixture with its Duration element (an 8-byte float of milliseconds at byte
// 285) replaced: a header value no film has is refused, not turned into texts.
TEST(MediaFixtures, AbsurdDurationIsRefused) {
  const TempDir dir;
  std::ifstream in(media("h264_aac.mkv"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.substr(282, 3), "\x44\x89\x88");
  ASSERT_EQ(bytes.substr(285, 8), std::string("\x40\x9F\x94\0\0\0\0\0", 8));  // 2021 ms
  bytes.replace(285, 8, std::string("\x43\x0C\x6B\xF5\x26\x34\0\0", 8));      // 10^15 ms
  const ProbeResult r = probeFilm(dir.write("forever.mkv", bytes));
  EXPECT_EQ(r.status, ProbeResult::Status::NotAFilm);
  EXPECT_EQ(r.reason, "продолжительность неправдоподобна");
}

// A real header followed by gigabytes of nothing (a sparse file): the library would search
// the empty tail for the last time stamps; the probe gives up on its own and answers.
TEST(MediaFixtures, AHugeFileOfNothingIsGivenUpInTime) {
  const TempDir dir;
  for (const char* name : {"mpeg2_ac3.vob", "h264_mp2.ts"}) {
    const std::string path = dir.path(std::string("huge_") + name);
    std::filesystem::copy_file(media(name), path);
    std::filesystem::resize_file(path, std::uintmax_t{4} << 30);
    const auto start = std::chrono::steady_clock::now();
    const ProbeResult r = probeFilm(path);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, ProbeResult::Status::NotAFilm) << name;
    // Not a speed target: a bound far above the 2 s limit, to catch a probe without one.
    EXPECT_LT(took, std::chrono::seconds(20)) << name;
  }
}

}  // namespace
}  // namespace kestrova

// Films past 1 GB in the extended AVI layout: measured whole from the RIFF chunks and the
// "dmlh" frame count, while every other file, and every damaged extended one, reads as
// the first RIFF chunk alone.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "extended_avi_file.h"
#include "probe/avi_probe.h"
#include "probe/header_values.h"
#include "probe/number_format.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::AviHeader;
using test::ExtendedAviFile;
using test::patchFile;
using test::put32;
using test::TempDir;
using test::w;

constexpr std::uint32_t kGigabyteChunk = (1u << 30) - 8;  // a chunk of 1 GB with its header

// The 60-second 720p film of raw video and PCM: 1,500 frames in 2,079,001,230 bytes, of
// which the first RIFF chunk holds 775 frames in 1,074,174,188 bytes.
ExtendedAviFile rawVideoMinute() {
  ExtendedAviFile f;
  f.header.width = 1280, f.header.height = 720;
  f.header.frameCount = 775;
  f.header.formatTag = 1, f.header.audioByteRate = 192000;
  f.dmlhFrames = 1500;
  f.riffSizes = {1074174180, 1004827034};
  return f;
}

// A two-hour XviD rip of 1,400 MB (180,000 frames at 25 per second), the first 1 GB of it
// holding 45,000 frames.
ExtendedAviFile twoHourRip() {
  ExtendedAviFile f;
  f.header.frameCount = 45000;
  f.dmlhFrames = 180000;
  f.riffSizes = {kGigabyteChunk, 1468006400 - (1u << 30) - 8};
  return f;
}

// A PAL DVD film of 4,400,000,000 bytes in four chunks: past 2^32, the size no 32-bit
// field of the file can hold.
ExtendedAviFile fourGigabyteFilm() {
  ExtendedAviFile f;
  f.header.width = 720, f.header.height = 576;
  f.header.frameCount = 45000;
  f.header.formatTag = 0x2000, f.header.audioByteRate = 48000;
  f.dmlhFrames = 180000;
  f.riffSizes = {kGigabyteChunk, kGigabyteChunk, kGigabyteChunk,
                 static_cast<std::uint32_t>(4400000000 - 3 * (std::int64_t{1} << 30) - 8)};
  return f;
}

TEST(ExtendedAvi, FilmIsMeasuredByAllItsChunksAndTheTotalFrameCount) {
  struct Case {
    const char* what;
    ExtendedAviFile file;
    FileTexts texts;
    std::int32_t frameCount;
  } cases[] = {
      // M = 2079001230 / 2^20 = 1982.690; T = 1500 / 25 = 60 s;
      // V = (2079001230 / 60 − 192000) / 1000 × 8 − 5 = 275659.16;
      // B = 275659164 / (1280 × 720 × 25) = 11.9644.
      {"raw video minute",
       rawVideoMinute(),
       {"film", w("1982.69 МБ"), "0:1:0", "1280x720", "XVID", "XVID", "275659 kbps", "PCM",
        "1536 kbps", "11.96"},
       1500},
      // M = 1400; T = 7200 s; V = (1468006400 / 7200 − 16000) × 0.008 − 5 = 1498.12;
      // B = 1498118 / (640 × 272 × 25) = 0.34424.
      {"two-hour rip",
       twoHourRip(),
       {"film", w("1400 МБ"), "2:0:0", "640x272", "XVID", "XVID", "1498 kbps", "MPEG-1 Layer 3",
        "128 kbps", "0.344"},
       180000},
      // M = 4400000000 / 2^20 = 4196.167; V = (4400000000 / 7200 − 48000) × 0.008 − 5
      // = 4499.89; B = 4499889 / (720 × 576 × 25) = 0.43402.
      {"4 GB film",
       fourGigabyteFilm(),
       {"film", w("4196.17 МБ"), "2:0:0", "720x576", "XVID", "XVID", "4500 kbps", "AC3", "384 kbps",
        "0.434"},
       180000},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    const std::string path = c.file.write(dir.path("film.avi"));
    ASSERT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(path)), c.file.length());
    const ProbeResult r = probeAviFile(path);
    ASSERT_TRUE(r.ok()) << c.what;
    EXPECT_EQ(r.texts, c.texts) << c.what;
    EXPECT_EQ(r.FrameCount, c.frameCount) << c.what;
    EXPECT_TRUE(r.selectsDvd) << c.what;
    const AviHeaderValues v = readAviHeaderValues(path);
    ASSERT_TRUE(v.extended) << c.what;
    EXPECT_EQ(v.extended->size, c.file.length()) << c.what;
    // The first chunk's own figures are still read as they are.
    EXPECT_EQ(v.riffSize, static_cast<std::int32_t>(c.file.riffSizes[0])) << c.what;
    EXPECT_EQ(v.frameCount, c.file.header.frameCount) << c.what;
  }
}

TEST(ExtendedAvi, TheFirstChunkAloneReadsAsBefore) {
  // What the same header gives in a file of one RIFF chunk: the texts of the first
  // gigabyte, 1024.41 MB and 31 s for the raw video minute.
  const TempDir dir;
  ExtendedAviFile alone = rawVideoMinute();
  alone.riffSizes.resize(1);
  const ProbeResult r = probeAviFile(alone.write(dir.path("film.avi")));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.texts.FileSize, w("1024.41 МБ"));
  EXPECT_EQ(r.texts.Duration, "0:0:31");
  EXPECT_EQ(r.FrameCount, 775);
  EXPECT_FALSE(readAviHeaderValues(dir.path("film.avi")).extended);
}

// Files that have some of the extended layout but not a film's worth: each reads exactly
// as its first RIFF chunk alone would.
TEST(ExtendedAvi, DamagedOrPartialFilesFallBackToTheFirstChunk) {
  struct Case {
    const char* what;
    ExtendedAviFile file;
    std::int64_t cutTo = -1;                                      // a length to cut the file to
    std::vector<std::pair<std::int64_t, std::string>> patches{};  // bytes to overwrite
  };
  auto with = [](auto change) {
    ExtendedAviFile f = rawVideoMinute();
    change(f);
    return f;
  };
  const ExtendedAviFile minute = rawVideoMinute();
  const std::int64_t secondChunk = minute.chunkStarts()[1];
  std::string sizeFF;
  put32(sizeFF, 0, 0xFFFFFFFF);
  std::string sizeZero(4, '\0');
  std::string noWhere;
  put32(noWhere, 0, 0x7FFFFFF0);
  const ExtendedAviFile junky = with([](auto& f) { f.header.videoJunk = 4096; });
  const std::int64_t junkyOdml = static_cast<std::int64_t>(junky.headerBytes().size()) - 268;

  const Case cases[] = {
      {"dmlh says 0 frames", with([](auto& f) { f.dmlhFrames = 0; })},
      {"dmlh below the main header's count", with([](auto& f) { f.dmlhFrames = 774; })},
      {"dmlh of 2^31 frames", with([](auto& f) { f.dmlhFrames = 0x80000000; })},
      {"no odml list", with([](auto& f) { f.withOdml = false; })},
      {"the last chunk runs past the end", minute, minute.length() - 1},
      {"a chunk size of 4 GB", minute, -1, {{secondChunk + 4, sizeFF}}},
      {"a zero-size AVIX chunk", minute, -1, {{secondChunk + 4, sizeZero}}},
      {"the header list runs past the first chunk", minute, -1, {{16, noWhere}}},
      // The stream lists, with 4 KB of index reservation, turned into zero-size chunks:
      // the walk moves 8 bytes a chunk and gives up long before the odml list.
      {"zero-size chunks in the header list",
       junky,
       -1,
       {{88, std::string(static_cast<std::size_t>(junkyOdml - 88), '\0')}}},
      // 2,000 AVIX chunks of nothing but their form type: more than any film has.
      {"too many chunks", with([](auto& f) {
         f.riffSizes.resize(1);
         f.riffSizes.resize(2001, 4);
       })},
      {"a first chunk that is not RIFF AVI", minute, -1, {{8, "AVI2"}}},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    const std::string path = c.file.write(dir.path("film.avi"));
    if (c.cutTo >= 0)
      std::filesystem::resize_file(path, static_cast<std::uintmax_t>(c.cutTo));
    for (const auto& [position, bytes] : c.patches)
      patchFile(path, position, bytes);

    // The same header bytes with nothing after the first chunk.
    const TempDir aloneDir;
    std::string header(c.file.headerBytes().size(), '\0');
    {
      std::ifstream in(path, std::ios::binary);
      in.read(header.data(), static_cast<std::streamsize>(header.size()));
    }
    const ProbeResult alone = probeAviFile(aloneDir.write("film.avi", header));
    ASSERT_TRUE(alone.ok()) << c.what;

    EXPECT_FALSE(readAviHeaderValues(path).extended) << c.what;
    const ProbeResult r = probeAviFile(path);
    ASSERT_TRUE(r.ok()) << c.what;
    EXPECT_EQ(r.texts, alone.texts) << c.what;
    EXPECT_EQ(r.FrameCount, alone.FrameCount) << c.what;
    EXPECT_EQ(r.selectsDvd, alone.selectsDvd) << c.what;
  }
}

TEST(ExtendedAvi, WalksAsManyChunksAsAFilmOfATerabyte) {
  // 1,024 AVIX chunks after the first (1 GB each in a real film) are walked; one more is
  // taken for damage.
  for (const std::size_t chunks : {std::size_t{1024}, std::size_t{1025}}) {
    ExtendedAviFile f = rawVideoMinute();
    f.riffSizes.resize(1);
    f.riffSizes.resize(1 + chunks, 4);
    const TempDir dir;
    const AviHeaderValues v = readAviHeaderValues(f.write(dir.path("film.avi")));
    EXPECT_EQ(v.extended.has_value(), chunks == 1024) << chunks;
    if (v.extended) {
      EXPECT_EQ(v.extended->size, f.length());
    }
  }
}

TEST(ExtendedAvi, OnlyRiffAvixChunksCountTowardsTheSize) {
  // Bytes after the last chunk that are not a RIFF AVIX chunk (another program's trailer,
  // a copy's padding) are not the film's.
  struct Case {
    const char* what;
    std::string tail;
  } cases[] = {
      {"a few stray bytes", "\x01\x02\x03"},
      {"a tag chunk", std::string("TAG ") + std::string("\x10\0\0\0", 4) + std::string(16, 'x')},
      {"a chunk whose size runs past the end", std::string("JUNK\xFF\xFF\xFF\x7F", 8)},
      {"zeros", std::string(4096, '\0')},
  };
  for (const auto& c : cases) {
    ExtendedAviFile f = twoHourRip();
    f.tail = c.tail;
    const TempDir dir;
    const ProbeResult r = probeAviFile(f.write(dir.path("film.avi")));
    ASSERT_TRUE(r.ok()) << c.what;
    EXPECT_EQ(r.texts.FileSize, w("1400 МБ")) << c.what;
    EXPECT_EQ(r.FrameCount, 180000) << c.what;
  }
}

// A real film past 1 GB from ffmpeg: raw grey frames of 8 MB, so that 130 of them take the
// file past the first gigabyte. Writing it takes a few seconds; the test is skipped where
// ffmpeg or the disk space is missing, or ffmpeg takes too long.
TEST(ExtendedAvi, FileWrittenByFfmpeg) {
  const TempDir dir;
  const std::string path = dir.path("ffmpeg.avi");
  std::error_code ec;
  const auto space = std::filesystem::space(dir.path(), ec);
  if (ec || space.available < (3ull << 30))
    GTEST_SKIP() << "less than 3 GB free in " << dir.str() << " for a 1.1 GB film";
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ffmpeg is not installed (Debian: ffmpeg)";
  const std::string command =
      "timeout 60 ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt gray -s 4096x2048 -r 25 "
      "-i /dev/zero -f lavfi -i sine=sample_rate=8000 -frames:v 130 -t 5.2 -c:v copy "
      "-c:a pcm_u8 '" +
      path + "'";
  const int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    GTEST_SKIP() << "ffmpeg could not write the film in time (status " << status << ")";

  const AviHeaderValues v = readAviHeaderValues(path);
  ASSERT_LT(v.frameCount, 130) << "ffmpeg wrote one RIFF chunk; nothing to test";
  const auto length = static_cast<double>(std::filesystem::file_size(path));
  ASSERT_GT(length, static_cast<double>(v.riffSize) + 8);

  const ProbeResult r = probeAviFile(path);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.FrameCount, 130);
  EXPECT_EQ(r.texts.Duration, "0:0:5");  // 130 / 25 = 5.2 s
  EXPECT_EQ(r.texts.FrameSize, "4096x2048");
  EXPECT_EQ(r.texts.FileSize, formatHashPattern(length / 1024 / 1024, 2, '.') + w(" МБ"));
  EXPECT_EQ(r.texts.AudioBitrate, "64 kbps");
  EXPECT_TRUE(r.selectsDvd);
}

}  // namespace
}  // namespace kestrova

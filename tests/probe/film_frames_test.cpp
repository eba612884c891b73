#include "probe/film_frames.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace kestrova {
namespace {

std::string framesFixture(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/frames/" + name;
}

bool isJpeg(const std::string& b) {
  return b.size() > 4 && static_cast<unsigned char>(b[0]) == 0xFF &&
         static_cast<unsigned char>(b[1]) == 0xD8 &&
         static_cast<unsigned char>(b[b.size() - 2]) == 0xFF &&
         static_cast<unsigned char>(b[b.size() - 1]) == 0xD9;
}

// Films made by tests/data/frames/make_fixtures.sh: 4 s of a moving picture, a key frame
// every 0.4 s, so the six points fall on six different key frames.
struct FramesCase {
  const char* file;
  int height;      // at 320 wide
  double seconds;  // the film's duration
};

TEST(FilmFrames, SixDifferentJpegFramesOfEveryFormat) {
  const FramesCase cases[] = {
      {"xvid_mp3.avi", 240, 4.05},
      {"h264_aac.mkv", 240, 4.02},
      {"mpeg2_ac3.vob", 240, 3.97},
      {"anamorphic.mkv", 180, 4.00},  // 128x96 shown at 16:9
  };
  for (const FramesCase& c : cases) {
    SCOPED_TRACE(c.file);
    const FilmFrames r = takeFilmFrames(framesFixture(c.file));
    ASSERT_TRUE(r.ok()) << r.problem;
    ASSERT_EQ(r.frames.size(), kFramePercents.size());
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
      const FilmFrame& f = r.frames[i];
      // The first key frame at or after the point: at most one key frame interval later.
      const double point = kFramePercents[i] / 100.0 * c.seconds;
      EXPECT_GE(f.seconds, point - 0.05) << i;
      EXPECT_LE(f.seconds, point + 0.45) << i;
      EXPECT_EQ(f.width, kFrameWidth);
      EXPECT_EQ(f.height, c.height);
      EXPECT_TRUE(isJpeg(f.jpeg));
      EXPECT_LT(f.jpeg.size(), 40000u);
      distinct.insert(f.jpeg);
    }
    EXPECT_EQ(distinct.size(), kFramePercents.size()) << "the same frame taken twice";
  }
}

TEST(FilmFrames, BlackKeyFramesAreReplacedByTheNextPicture) {
  // Black until the picture fades in at 2 s (the key frame at 2.0 s is still black): the
  // points at 10, 25, 40 and 55 % all take the first picture, the key frame at 2.4 s.
  const FilmFrames r = takeFilmFrames(framesFixture("black_start.mkv"));
  ASSERT_TRUE(r.ok()) << r.problem;
  ASSERT_EQ(r.frames.size(), 6u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.frames[i].seconds, 2.4, 0.01) << i;
    EXPECT_TRUE(r.frames[i].jpeg == r.frames[0].jpeg) << i;
  }
  EXPECT_NEAR(r.frames[4].seconds, 2.8, 0.01);
  EXPECT_NEAR(r.frames[5].seconds, 3.6, 0.01);
  EXPECT_TRUE(r.frames[4].jpeg != r.frames[3].jpeg);
}

TEST(FilmFrames, FilesWithoutFramesSayWhy) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path("folder.avi"));
  test::writeFile(dir.path("empty.avi"), "");
  test::writeFile(dir.path("text.avi"), std::string(5000, 'x'));
  const std::string audioOnly = std::string(KESTROVA_TEST_DATA) + "/media/audio_only.ogg";
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {framesFixture("undecodable.avi"), nullptr},  // any reason, but a reason
      {dir.path("missing.avi"), "нет такого файла"},
      {dir.path("folder.avi"), "это папка, а не видеофайл"},
      {dir.path("empty.avi"), "файл пуст"},
      {dir.path("text.avi"), "это не видеофайл известного формата"},
      {audioOnly, "в файле нет видео"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const FilmFrames r = takeFilmFrames(c.path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.frames.empty());
    if (c.problem) {
      EXPECT_EQ(r.problem, c.problem);
    }
  }
}

// A small MJPEG film whose every JPEG header claims 16000×16000: the decoder would fill
// 256 million pixels a frame. The frame taker refuses such pictures and says so, and the
// next film is read as ever.
TEST(FilmFrames, AGiantPictureInASmallFilmIsRefused) {
  std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/media/mjpeg_pcm.mov", std::ios::binary);
  std::string film((std::istreambuf_iterator<char>(in)), {});
  int patched = 0;
  for (std::size_t at = film.find("\xFF\xC0\x00\x11"); at != std::string::npos;
       at = film.find("\xFF\xC0\x00\x11", at + 4)) {
    // Start of frame: length, precision, then height and width, big-endian.
    for (std::size_t field : {at + 5, at + 7}) {
      film[field] = static_cast<char>(16000 >> 8);
      film[field + 1] = static_cast<char>(16000 & 0xFF);
    }
    ++patched;
  }
  ASSERT_GT(patched, 6);
  // The sample description says so too (width and height 28 bytes after its "jpeg").
  const std::size_t entry = film.find("stsd") + 16;
  ASSERT_EQ(film.compare(entry, 4, "jpeg"), 0);
  for (std::size_t field : {entry + 28, entry + 30}) {
    film[field] = static_cast<char>(16000 >> 8);
    film[field + 1] = static_cast<char>(16000 & 0xFF);
  }
  test::TempDir dir;
  const FilmFrames giant = takeFilmFrames(dir.write("giant.mov", film));
  EXPECT_FALSE(giant.ok());
  EXPECT_TRUE(giant.frames.empty());
  EXPECT_FALSE(giant.problem.empty());
  EXPECT_TRUE(takeFilmFrames(framesFixture("h264_aac.mkv")).ok());
}

// A real MJPEG film of 16000×16000 from ffmpeg, six grey frames of one second: the frame
// taker ends with a reason instead of decoding 256 million pixels a frame.
TEST(FilmFrames, ARealGiantMjpegFilmEndsWithAReason) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ffmpeg is not installed (Debian: ffmpeg)";
  test::TempDir dir;
  const std::string film = dir.path("giant.mkv");
  const std::string command =
      "ffmpeg -nostdin -v error -y -f lavfi -i color=gray:size=16000x16000:rate=1:duration=6 "
      "-c:v mjpeg -q:v 31 -pix_fmt yuvj420p '" +
      film + "'";
  if (std::system(command.c_str()) != 0)
    GTEST_SKIP() << "ffmpeg could not make the film";
  const FilmFrames giant = takeFilmFrames(film);
  EXPECT_FALSE(giant.ok());
  EXPECT_TRUE(giant.frames.empty());
  EXPECT_FALSE(giant.problem.empty());
}

}  // namespace
}  // namespace kestrova

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "probe/avi_bytes.h"
#include "probe/film_probe.h"
#include "test_support.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::AviHeader;
using test::TempDir;
using test::w;

std::string data(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/" + name;
}

void expectSameAviProbe(const ProbeResult& a, const ProbeResult& b, const std::string& what) {
  EXPECT_EQ(a.status, b.status) << what;
  EXPECT_EQ(a.texts, b.texts) << what;
  EXPECT_EQ(a.Width, b.Width) << what;
  EXPECT_EQ(a.Height, b.Height) << what;
  EXPECT_EQ(a.FrameCount, b.FrameCount) << what;
  EXPECT_EQ(a.selectsDvd, b.selectsDvd) << what;
}

// The AVI rules read every file named *.avi, whatever it holds, and every file that starts
// as an AVI file, whatever its name: the same result as the AVI probe itself.
TEST(ProbeFilm, AviNamesAndAviContentTakeTheAviRules) {
  const TempDir dir;
  const std::string avi = AviHeader{}.bytes();
  AviHeader noFrames;
  noFrames.frameCount = 0;
  const std::string mkv = data("media/h264_aac.mkv");
  const std::string mkvBytes = [&] {
    std::ifstream in(mkv, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }();
  const std::string paths[] = {
      dir.write("film.avi", avi),
      dir.write("FILM.AVI", avi),
      dir.write("film.Avi", avi),
      dir.write("film.mkv", avi),           // AVI content under another name
      dir.write("film", avi),               // and under none
      dir.write("matroska.avi", mkvBytes),  // Matroska content under an AVI name
      dir.write("zero.avi", noFrames.bytes()),
      dir.write("zero.mkv", noFrames.bytes()),
      dir.path("missing.avi"),
      dir.write("empty.avi", ""),
      data("probe/xvid_mp3_25fps.avi"),
  };
  for (const auto& path : paths)
    expectSameAviProbe(probeFilm(path, ','), probeAviFile(path, ','), path);

  const ProbeResult renamed = probeFilm(dir.path("film.mkv"));
  ASSERT_TRUE(renamed.ok());
  EXPECT_EQ(renamed.texts.FileSize, w("700 МБ"));
  EXPECT_EQ(renamed.container, "AVI");
  EXPECT_EQ(renamed.sizeBytes, avi.size());  // on disk, not the header's RIFF size
  EXPECT_DOUBLE_EQ(renamed.durationSeconds, 6300);
  EXPECT_EQ(probeFailureMessage(probeFilm(dir.path("missing.avi")), "missing.avi"),
            "Невозможно открыть missing.avi: нет такого файла");
  EXPECT_EQ(probeFilm(dir.path("zero.mkv")).status, ProbeResult::Status::DivisionByZero);
}

// An AVI file that gives no header says why in the system's words, never that another
// program might hold it; a probe without a reason keeps the window's own text.
TEST(ProbeFilm, UnreadableAviFileNamesTheReason) {
  const TempDir dir;
  const std::string notAFolder = dir.write("film.avi", "RIFF");
  const std::string fifo = dir.path("pipe.avi");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {dir.path("missing.avi"), "нет такого файла"},
      {notAFolder + "/inner.avi", "нет такого файла"},  // a file where a folder should be
      {dir.write("empty.avi", ""), "файл пуст"},
      {notAFolder, "неверный формат"},  // too short for a header
      {fifo, "это не обычный файл"},
  };
  for (const auto& c : cases) {
    const ProbeResult r = probeFilm(c.path);
    EXPECT_EQ(r.status, ProbeResult::Status::Unreadable) << c.path;
    EXPECT_EQ(r.reason, c.reason) << c.path;
    EXPECT_EQ(probeFailureMessage(r, c.path), "Невозможно открыть " + c.path + ": " + c.reason);
  }
  // Unreadable for want of access: only where permissions hold (not for root).
  if (::geteuid() != 0) {
    const std::string locked = dir.write("locked.avi", AviHeader{}.bytes());
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    EXPECT_EQ(probeFilm(locked).reason, "нет доступа");
  }
  EXPECT_EQ(probeFailureMessage(ProbeResult{}, "a.avi"),
            "Невозможно открыть a.avi возможно файл используется другой программой или имеет "
            "неверный формат");
}

// The disc made by make_fixtures.sh: title set 1 is a 1 s extra, title set 2 the 3 s film
// in one VOB of 145408 bytes, PAL MPEG-2 720x576 with AC3 at 192 kbps. V = (145408 / 3 −
// 24000) × 0.008 − 5 = 190.75; B = 190750 / (720 × 576 × 25) = 0.0184; 75 frames.
TEST(ProbeFilm, DvdVideoFolderIsItsMainTitle) {
  const FileTexts expected{"dvd_disc", w(".14 МБ"), "0:0:3", "720x576",  "",
                           "MPEG-2",   "191 kbps",  "AC3",   "192 kbps", "0.018"};
  for (const std::string& path :
       {data("media/dvd_disc"), data("media/dvd_disc/"), data("media/dvd_disc/VIDEO_TS"),
        data("media/dvd_disc/VIDEO_TS/"), data("media/dvd_disc/VIDEO_TS/VIDEO_TS.IFO")}) {
    const ProbeResult r = probeFilm(path);
    ASSERT_TRUE(r.ok()) << path << ": " << r.reason;
    EXPECT_EQ(r.texts, expected) << path;
    EXPECT_EQ(r.container, "DVD-Video");
    EXPECT_EQ(r.sizeBytes, 145408u);
    EXPECT_DOUBLE_EQ(r.durationSeconds, 3);
    EXPECT_EQ(r.Width, 720);
    EXPECT_EQ(r.Height, 576);
    EXPECT_EQ(r.FrameCount, 75);
  }
}

TEST(ProbeFilm, DvdVideoSizeSumsTheTitleSetsVobsInAnyLetterCase) {
  const TempDir dir;
  const fs::path disc = dir.path() / "Мой фильм";
  fs::create_directories(disc / "video_ts");
  for (const auto& e : fs::directory_iterator(data("media/dvd_disc/VIDEO_TS"))) {
    std::string lower = e.path().filename().string();
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::copy_file(e.path(), disc / "video_ts" / lower);
  }
  // A second part of the film's VOB set, and a menu VOB, which does not count.
  fs::copy_file(disc / "video_ts" / "vts_02_1.vob", disc / "video_ts" / "vts_02_2.vob");
  fs::copy_file(disc / "video_ts" / "vts_01_1.vob", disc / "video_ts" / "vts_02_0.vob");
  const ProbeResult r = probeFilm(disc.string());
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(r.sizeBytes, 2 * 145408u);
  EXPECT_EQ(r.texts.Title, w("Мой фильм"));
  EXPECT_EQ(r.texts.Duration, "0:0:3");
}

TEST(ProbeFilm, BrokenDvdVideoFoldersFailWithTheReason) {
  const TempDir dir;
  fs::create_directories(dir.path() / "no_ifo" / "VIDEO_TS");
  fs::create_directories(dir.path() / "no_vobs" / "VIDEO_TS");
  for (const char* ifo : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"})
    fs::copy_file(data(std::string("media/dvd_disc/VIDEO_TS/") + ifo),
                  dir.path() / "no_vobs" / "VIDEO_TS" / ifo);
  fs::create_directories(dir.path() / "junk" / "VIDEO_TS");
  dir.write("junk/VIDEO_TS/VIDEO_TS.IFO", std::string(4096, '\x55'));
  for (const char* folder : {"no_ifo", "no_vobs", "junk"}) {
    const ProbeResult r = probeFilm(dir.path(folder));
    EXPECT_EQ(r.status, ProbeResult::Status::NotAFilm) << folder;
    EXPECT_FALSE(r.reason.empty()) << folder;
  }
}

}  // namespace
}  // namespace kestrova

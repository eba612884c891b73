// Damaged DVD-Video discs and films that break the media worker, through the real
// kestrova-cli: each costs its own film a reason; the process lives, and a scan files the
// rest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli_process.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::runCliProcess;

const fs::path kMedia = fs::path(KESTROVA_TEST_DATA) / "media";

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the fixture disc whose VIDEO_TS.IFO (or `ifo`) holds `bytes` instead.
void copyDiscWith(const fs::path& disc, const std::string& ifo, const std::string& bytes) {
  fs::copy(kMedia / "dvd_disc", disc, fs::copy_options::recursive);
  std::ofstream(disc / "VIDEO_TS" / ifo, std::ios::binary | std::ios::trunc) << bytes;
}

std::string cut(const std::string& bytes, std::size_t size) {
  return bytes.substr(0, size);
}

// One 16-bit field of a table set to `value`: the table's start sector is at `pointer`.
std::string withField(std::string bytes, std::size_t pointer, std::size_t within, unsigned value) {
  const std::size_t sector = (static_cast<unsigned char>(bytes[pointer]) << 24 |
                              static_cast<unsigned char>(bytes[pointer + 1]) << 16 |
                              static_cast<unsigned char>(bytes[pointer + 2]) << 8 |
                              static_cast<unsigned char>(bytes[pointer + 3]));
  bytes[sector * 2048 + within] = static_cast<char>(value >> 8);
  bytes[sector * 2048 + within + 1] = static_cast<char>(value & 0xFF);
  return bytes;
}

bool died(const CliRun& r) {
  return r.timedOut || !r.exited;
}

struct DamagedDisc {
  const char* name;
  const char* ifo;
  std::string bytes;
  const char* reason;  // part of the message; none when the disc still reads
};

std::vector<DamagedDisc> damagedDiscs() {
  const std::string vmg = bytesOf(kMedia / "dvd_disc/VIDEO_TS/VIDEO_TS.IFO");
  const std::string vts = bytesOf(kMedia / "dvd_disc/VIDEO_TS/VTS_01_0.IFO");
  return {
      // The title table begins at byte 2,048: every cut inside its sector once crashed.
      {"cut2048", "VIDEO_TS.IFO", cut(vmg, 2048), "VIDEO_TS.IFO обрезан"},
      {"cut3000", "VIDEO_TS.IFO", cut(vmg, 3000), "VIDEO_TS.IFO обрезан"},
      {"cut4095", "VIDEO_TS.IFO", cut(vmg, 4095), "VIDEO_TS.IFO обрезан"},
      {"cut300", "VIDEO_TS.IFO", cut(vmg, 300), "VIDEO_TS.IFO обрезан"},
      {"titles", "VIDEO_TS.IFO", withField(vmg, 0xC4, 0, 0xFFFF), "таблица фильмов"},
      // The extra's title set damaged: passed over, the film in the other one is read.
      {"chains", "VTS_01_0.IFO", withField(vts, 0xCC, 0, 0xFFFF), nullptr},
      {"vts_cut", "VTS_01_0.IFO", cut(vts, 4095), nullptr},
  };
}

TEST(DamagedMedia, ProbeOfADamagedDiscGivesItsReason) {
  test::TempDir dir;
  for (const DamagedDisc& d : damagedDiscs()) {
    SCOPED_TRACE(d.name);
    const fs::path disc = dir.path() / d.name;
    copyDiscWith(disc, d.ifo, d.bytes);
    const CliRun r = runCliProcess({"probe", disc.string()}, dir.path().string());
    ASSERT_FALSE(died(r)) << r.err;
    if (d.reason) {
      EXPECT_NE(r.status, 0);
      EXPECT_NE(r.err.find(d.reason), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find("0:0:3"), std::string::npos) << r.out;
    }
  }
}

TEST(DamagedMedia, AScanFilesEveryFilmButTheDamagedDiscs) {
  test::TempDir dir;
  const fs::path films = dir.path() / "FILMS";
  fs::create_directories(films);
  fs::copy_file(kMedia / "h264_aac.mkv", films / "Film.mkv");
  fs::copy(kMedia / "dvd_disc", films / "Concert", fs::copy_options::recursive);
  std::size_t unreadable = 0;
  for (const DamagedDisc& d : damagedDiscs()) {
    copyDiscWith(films / d.name, d.ifo, d.bytes);
    unreadable += d.reason ? 1 : 0;
  }
  const std::size_t readable = 2 + damagedDiscs().size() - unreadable;

  const std::string catalog = (dir.path() / "films.ini").string();
  const CliRun r =
      runCliProcess({"scan", catalog, films.string(), "--quality", "DVD Rip"}, dir.path().string());
  ASSERT_FALSE(died(r)) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Добавлено фильмов: " + std::to_string(readable) +
                       "\nНе добавлено файлов: " + std::to_string(unreadable) +
                       "\n  не удалось прочитать: " + std::to_string(unreadable) + "\n");
  const CliRun list = runCliProcess({"list", catalog}, dir.path().string());
  EXPECT_NE(list.out.find("Concert"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Film"), std::string::npos) << list.out;
}

// A worker that dies or hangs on one film: that film gets the reason, the others are read.
TEST(DamagedMedia, AWorkerThatDiesCostsOneFilm) {
  test::TempDir dir;
  const fs::path films = dir.path() / "FILMS";
  fs::create_directories(films);
  fs::copy_file(kMedia / "h264_aac.mkv", films / "A film.mkv");
  fs::copy_file(kMedia / "h264_aac.mkv", films / "B abort-worker.mkv");
  fs::copy_file(kMedia / "vp9_opus.webm", films / "C film.webm");
  ::setenv("KESTROVA_MEDIA_WORKER", KESTROVA_FAULT_WORKER_PATH, 1);
  const CliRun probe = runCliProcess(
      {"probe", (films / "B abort-worker.mkv").string(), (films / "C film.webm").string()},
      dir.path().string());
  const std::string catalog = (dir.path() / "films.ini").string();
  const CliRun scan =
      runCliProcess({"scan", catalog, films.string(), "--quality", "DVD Rip"}, dir.path().string());
  ::unsetenv("KESTROVA_MEDIA_WORKER");

  ASSERT_FALSE(died(probe)) << probe.err;
  EXPECT_NE(probe.err.find("B abort-worker.mkv: файл не удалось прочитать: программа чтения "
                           "видео упала (SIGABRT)"),
            std::string::npos)
      << probe.err;
  EXPECT_NE(probe.out.find("C film"), std::string::npos) << probe.out;
  ASSERT_FALSE(died(scan)) << scan.err;
  EXPECT_EQ(scan.out, "Добавлено фильмов: 2\nНе добавлено файлов: 1\n  не удалось прочитать: 1\n");
}

}  // namespace
}  // namespace kestrova

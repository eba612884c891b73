// What probeFilm finds out about a film besides its header, and the order of its sources:
// a movie NFO beside it, the container's tags, the year in its name.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "probe/avi_bytes.h"
#include "probe/film_probe.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::w;

const std::string kMkv = test::dataFile("media/h264_aac.mkv");
const std::string kMp4 = test::dataFile("media/h264_aac.mp4");

bool haveFfmpeg() {
  return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
}

// `from` with the container tags `metadata` ("-metadata key=value …"), its streams copied.
bool tagged(const std::string& from, const std::string& to, const std::string& metadata) {
  const std::string command = "ffmpeg -nostdin -v error -y -i '" + from +
                              "' -map 0 -c copy -map_metadata -1 " + metadata + " '" + to + "'";
  return std::system(command.c_str()) == 0;
}

constexpr const char* kTags =
    "-metadata 'date=1972-03-20' -metadata 'genre=Фантастика' "
    "-metadata 'comment=Психолог прилетает на станцию\nу планеты Солярис.' "
    "-metadata 'title=Solaris.1972.DVDRip' -metadata 'creation_time=2020-01-01T00:00:00Z'";

TEST(FilmSources, MatroskaAndMp4TagsGiveYearGenreAndPlot) {
  if (!haveFfmpeg())
    GTEST_SKIP() << "ffmpeg is not installed (Debian: ffmpeg)";
  const TempDir dir;
  for (const auto& [from, name] : {std::pair{kMkv, "tagged.mkv"}, std::pair{kMp4, "tagged.mp4"}}) {
    SCOPED_TRACE(name);
    const std::string film = dir.path(name);
    ASSERT_TRUE(tagged(from, film, kTags));
    const ProbeResult r = probeFilm(film);
    ASSERT_TRUE(r.ok()) << r.reason;
    AboutTexts expected;
    expected.Year = "1972";
    expected.Genre = w("Фантастика");
    expected.Plot = w("Психолог прилетает на станцию у планеты Солярис.");
    EXPECT_EQ(r.about, expected);
    // The container's title tag names neither the film nor the title to file it under.
    EXPECT_EQ(r.texts.Title, "tagged");
    EXPECT_EQ(filingTitle(r), "tagged");
  }
}

TEST(FilmSources, AYearTagAndADescriptionStandInForDateAndComment) {
  if (!haveFfmpeg())
    GTEST_SKIP() << "ffmpeg is not installed (Debian: ffmpeg)";
  const TempDir dir;
  const std::string film = dir.path("film.mkv");
  const std::string longText(40000, 'x');
  ASSERT_TRUE(tagged(kMkv, film,
                     "-metadata 'YEAR=1979' -metadata 'DESCRIPTION=" + longText +
                         "' -metadata 'creation_time=2020-01-01T00:00:00Z'"));
  const ProbeResult r = probeFilm(film);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(r.about.Year, "1979");
  // A tag longer than the worker passes arrives cut, and the film is still read.
  EXPECT_EQ(r.about.Plot, std::string(kLongestMediaTag, 'x'));
}

// Each field from the first source that has it: the NFO over the tags over the name.
TEST(FilmSources, TheNfoComesFirstThenTheTagsThenTheName) {
  if (!haveFfmpeg())
    GTEST_SKIP() << "ffmpeg is not installed (Debian: ffmpeg)";
  const TempDir dir;
  const std::string film = dir.path("Solaris.1968.DVDRip.mkv");
  ASSERT_TRUE(tagged(kMkv, film, "-metadata 'genre=Sci-Fi' -metadata 'comment=From the tags.'"));

  ProbeResult r = probeFilm(film);  // tags and the name
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(r.about.Year, "1968");
  EXPECT_EQ(r.about.Genre, "Sci-Fi");
  EXPECT_EQ(r.about.Plot, "From the tags.");
  EXPECT_TRUE(r.nfoTitle.empty());

  // The folder's NFO gives the year and a title, not a plot; the tags still give theirs.
  dir.write("movie.nfo",
            "<movie><title>Солярис</title><year>1972</year><director>Андрей Тарковский</director>"
            "<genre></genre><plot>  </plot></movie>");
  r = probeFilm(film);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(r.about.Year, "1972");
  EXPECT_EQ(r.about.Director, w("Андрей Тарковский"));
  EXPECT_EQ(r.about.Genre, "Sci-Fi");
  EXPECT_EQ(r.about.Plot, "From the tags.");
  EXPECT_EQ(r.texts.Title, "Solaris.1968.DVDRip");  // the probe's own title stays
  EXPECT_EQ(r.nfoTitle, w("Солярис"));
  EXPECT_EQ(filingTitle(r), w("Солярис"));

  // The film's own NFO comes before the folder's.
  dir.write("Solaris.1968.DVDRip.nfo", "<movie><genre>Драма</genre></movie>");
  r = probeFilm(film);
  EXPECT_EQ(r.about.Genre, w("Драма"));
  EXPECT_EQ(r.about.Year, "1968");  // the name's again: the film's NFO has no year
  EXPECT_TRUE(r.nfoTitle.empty());
  EXPECT_EQ(filingTitle(r), "Solaris.1968.DVDRip");
}

TEST(FilmSources, AviFilmsTakeTheNfoAndTheName) {
  const TempDir dir;
  const std::string film = dir.write("Сталкер [1979].avi", test::AviHeader{}.bytes());
  ProbeResult r = probeFilm(film);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.about.Year, "1979");
  dir.write("Сталкер [1979].nfo", "<movie><title>Сталкер</title><rating>8.1</rating></movie>");
  r = probeFilm(film);
  EXPECT_EQ(r.about.Year, "1979");
  EXPECT_EQ(r.about.Rating, "8.1");
  EXPECT_EQ(filingTitle(r), w("Сталкер"));
  EXPECT_EQ(r.texts.Title, w("Сталкер [1979]"));
}

TEST(FilmSources, ADiscFolderTakesTheNfoAndTheYearOfItsFolder) {
  const TempDir dir;
  const fs::path disc = dir.path() / "Сталкер (1979)";
  fs::create_directories(disc);
  fs::copy(test::dataFile("media/dvd_disc/VIDEO_TS"), disc / "VIDEO_TS",
           fs::copy_options::recursive);
  ProbeResult r = probeFilm(disc.string());
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(r.about.Year, "1979");
  test::writeFile((disc / "movie.nfo").string(), "<movie><title>Сталкер</title></movie>");
  // By the folder, by VIDEO_TS and by the file that stands for it, alike.
  for (const fs::path& path : {disc, disc / "VIDEO_TS", disc / "VIDEO_TS" / "VIDEO_TS.IFO"}) {
    r = probeFilm(path.string());
    ASSERT_TRUE(r.ok()) << path << r.reason;
    EXPECT_EQ(filingTitle(r), w("Сталкер")) << path;
    EXPECT_EQ(r.about.Year, "1979") << path;
  }
}

TEST(FilmSources, AFailedProbeTellsNothingAboutTheFilm) {
  const TempDir dir;
  const std::string film = dir.write("Solaris.1972.mkv", "not a film");
  dir.write("movie.nfo", "<movie><title>Солярис</title><year>1972</year></movie>");
  const ProbeResult r = probeFilm(film);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.about, AboutTexts{});
  EXPECT_TRUE(r.nfoTitle.empty());
}

}  // namespace
}  // namespace kestrova

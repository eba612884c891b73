#include "probe/movie_nfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::TempDir;
using test::w;

constexpr int kLatest = 2027;

// What a media centre writes: the newer <ratings> block beside an old <rating>, several
// genres, directors and actors, a plot over several lines, characters of another alphabet.
constexpr std::string_view kStalker = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<!-- created by a media centre -->
<movie>
    <title>Сталкер</title>
    <originaltitle>Stalker</originaltitle>
    <sorttitle>Сталкер</sorttitle>
    <ratings>
        <rating name="themoviedb" max="10">
            <value>7.9</value>
            <votes>1875</votes>
        </rating>
        <rating name="imdb" max="10" default="true">
            <value>8.07</value>
            <votes>140000</votes>
        </rating>
    </ratings>
    <rating>6.5</rating>
    <year>1979</year>
    <plot>Где-то в России есть Зона.
        Туда ведёт   Сталкер.	&amp; «все» 東</plot>
    <genre>Фантастика</genre>
    <genre>Драма</genre>
    <country>СССР</country>
    <director>Андрей Тарковский</director>
    <premiered>1980-05-25</premiered>
    <actor>
        <name>Александр Кайдановский</name>
        <role>Сталкер</role>
        <order>0</order>
    </actor>
    <actor>
        <name>Анатолий Солоницын</name>
        <role>Писатель</role>
    </actor>
    <actor><role>без имени</role></actor>
    <actor>
        <name>Николай Гринько</name>
    </actor>
</movie>
)";

TEST(MovieNfo, AMediaCentresNfoGivesEveryField) {
  const auto nfo = parseMovieNfo(kStalker, kLatest);
  ASSERT_TRUE(nfo.has_value());
  EXPECT_EQ(nfo->title, w("Сталкер"));
  AboutTexts expected;
  expected.Year = "1979";
  expected.OriginalTitle = "Stalker";
  expected.Genre = w("Фантастика, Драма");
  expected.Director = w("Андрей Тарковский");
  expected.Cast = w("Александр Кайдановский, Анатолий Солоницын, Николай Гринько");
  expected.Country = w("СССР");
  expected.Rating = "8.1";  // the default rating, to one decimal
  expected.Plot = w("Где-то в России есть Зона. Туда ведёт Сталкер. & «все» ?");
  EXPECT_EQ(nfo->about, expected);
}

// Each case: the elements inside <movie>, and the rating and year they give.
TEST(MovieNfo, RatingAndYearTakeTheFirstGoodSource) {
  struct Case {
    const char* inner;
    const char* rating;
    const char* year;
  } cases[] = {
      {"<rating>7.8</rating><year>1979</year>", "7.8", "1979"},
      {"<rating>7,84</rating>", "7.8", ""},  // a decimal comma
      {"<rating>8</rating>", "8", ""},
      {"<rating>0</rating>", "0", ""},
      {"<rating>10</rating>", "10", ""},
      {"<rating>10.1</rating>", "", ""},  // out of range
      {"<rating>-1</rating>", "", ""},
      {"<rating>N/A</rating>", "", ""},
      {"<rating>7.8 stars</rating>", "", ""},
      {"<rating>nan</rating>", "", ""},
      {"<rating>inf</rating>", "", ""},
      {"<rating></rating>", "", ""},
      // Without a default the first good one; a max other than 10 is scaled.
      {"<ratings><rating><value>x</value></rating><rating max=\"100\"><value>78</value>"
       "</rating></ratings><rating>5</rating>",
       "7.8", ""},
      {"<ratings><rating max=\"5\"><value>4.5</value></rating></ratings>", "9", ""},
      {"<ratings><rating max=\"0\"><value>4.5</value></rating></ratings>", "", ""},
      // A bad default rating is no rating, rather than another source's.
      {"<ratings><rating default=\"true\"><value>11</value></rating>"
       "<rating><value>6</value></rating></ratings>",
       "", ""},
      {"<ratings/><rating>6.25</rating>", "6.3", ""},  // a half away from zero
      // The year, else the premiere's, else the air date's.
      {"<year>  1979 </year><premiered>1980-05-25</premiered>", "", "1979"},
      {"<year></year><premiered>1980-05-25</premiered>", "", "1980"},
      {"<year>79</year><aired>1981-01-01</aired>", "", "1981"},
      {"<year>1800</year>", "", ""},
      {"<year>2030</year>", "", ""},
  };
  for (const auto& c : cases) {
    const auto nfo = parseMovieNfo(std::string("<movie>") + c.inner + "</movie>", kLatest);
    ASSERT_TRUE(nfo.has_value()) << c.inner;
    EXPECT_EQ(nfo->about.Rating, c.rating) << c.inner;
    EXPECT_EQ(nfo->about.Year, c.year) << c.inner;
  }
}

TEST(MovieNfo, WhatIsNotAMovieNfoGivesNothing) {
  const std::string_view cases[] = {
      // A release group's NFO: text, art and a link.
      "\xDB\xDB\xDB\xDB  SCENE GROUP PRESENTS  \xDB\xDB\xDB\xDB\r\n"
      "Stalker.1979.DVDRip.XviD\r\nhttps://www.imdb.com/title/tt0079944/\r\n",
      "https://www.imdb.com/title/tt0079944/",
      "<movie><title>Сталкер</title>",           // cut short
      "<movie><title>Сталкер</movie>",           // malformed
      "<tvshow><title>Сериал</title></tvshow>",  // another media centre record
      "<episodedetails><title>1</title></episodedetails>",
      "",
      std::string_view("\0\0\0\0<movie/>", 13),  // binary
  };
  for (const auto bytes : cases)
    EXPECT_FALSE(parseMovieNfo(bytes, kLatest).has_value()) << bytes;
}

TEST(MovieNfo, OtherEncodingsAndEntities) {
  // UTF-16 with its byte order mark, as some Windows tools write.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string_view("<movie><title>Solaris</title></movie>")) {
    utf16 += c;
    utf16 += '\0';
  }
  const auto wide = parseMovieNfo(utf16, kLatest);
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(wide->title, "Solaris");

  // A DTD declares nothing the reader takes: the entity is neither expanded nor fetched,
  // and a system entity cannot name a file for the probe to read.
  const auto dtd = parseMovieNfo(
      "<?xml version=\"1.0\"?><!DOCTYPE movie [<!ENTITY secret SYSTEM \"file:///etc/passwd\">"
      "<!ENTITY big \"xxxxxxxxxx\">]><movie><title>A&secret;B</title><plot>&big;&big;</plot>"
      "<genre>&#1044;&#x440;&#x430;&#x43C;&#x430;</genre></movie>",
      kLatest);
  ASSERT_TRUE(dtd.has_value());
  EXPECT_EQ(dtd->title.find("root"), std::string::npos);
  EXPECT_EQ(dtd->about.Plot.find("xxxxxxxxxx"), std::string::npos);
  EXPECT_EQ(dtd->about.Genre, w("Драма"));  // character references are plain XML

  // A control character, which XML 1.0 forbids but a sloppy writer may leave, and bytes
  // that are not UTF-8 cannot break the catalog file's lines.
  const auto sloppy =
      parseMovieNfo("<movie><title>a&#1;b\xFF</title><director>x\x1by</director></movie>", kLatest);
  ASSERT_TRUE(sloppy.has_value());
  for (const std::string& text : {sloppy->title, sloppy->about.Director.str()}) {
    for (char c : text)
      EXPECT_GE(static_cast<unsigned char>(c), 0x20) << text;
  }
}

TEST(MovieNfo, OnlyRegularFilesUpToTheLimitAreRead) {
  const TempDir dir;
  const std::string movie = "<movie><title>Solaris</title></movie>";
  EXPECT_TRUE(readMovieNfo(dir.write("good.nfo", movie), kLatest).has_value());
  // A huge file is refused whole, however well it starts.
  std::string huge = "<movie><title>Solaris</title><plot>";
  huge.append(kLongestMovieNfo, 'x');
  huge += "</plot></movie>";
  EXPECT_FALSE(readMovieNfo(dir.write("huge.nfo", huge), kLatest).has_value());
  // Exactly the limit is read.
  std::string limit = movie;
  limit.append(kLongestMovieNfo - limit.size(), ' ');
  EXPECT_TRUE(readMovieNfo(dir.write("limit.nfo", limit), kLatest).has_value());
  EXPECT_FALSE(readMovieNfo(dir.path("missing.nfo"), kLatest).has_value());
  std::filesystem::create_directory(dir.path("folder.nfo"));
  EXPECT_FALSE(readMovieNfo(dir.path("folder.nfo"), kLatest).has_value());
  // A FIFO with no writer must not hang the probe.
  ASSERT_EQ(::mkfifo(dir.path("fifo.nfo").c_str(), 0600), 0);
  EXPECT_FALSE(readMovieNfo(dir.path("fifo.nfo"), kLatest).has_value());
}

TEST(MovieNfo, TheFilesTriedBesideAFilm) {
  using V = std::vector<std::string>;
  EXPECT_EQ(movieNfoCandidates("/films/Сталкер (1979).mkv", false),
            (V{"/films/Сталкер (1979).nfo", "/films/movie.nfo"}));
  EXPECT_EQ(movieNfoCandidates("/films/a.b.avi", false), (V{"/films/a.b.nfo", "/films/movie.nfo"}));
  EXPECT_EQ(movieNfoCandidates("film", false), (V{"film.nfo", "movie.nfo"}));
  EXPECT_EQ(movieNfoCandidates("/discs/Stalker/VIDEO_TS/", true),
            (V{"/discs/Stalker/VIDEO_TS/VIDEO_TS.nfo", "/discs/Stalker/movie.nfo"}));

  // A text NFO named after the film does not hide the movie.nfo of its folder.
  const TempDir dir;
  dir.write("film.nfo", "Release notes\r\nhttps://www.imdb.com/title/tt0079944/\r\n");
  dir.write("movie.nfo", "<movie><title>Solaris</title></movie>");
  const auto nfo = movieNfoOf(dir.path("film.mkv"), false, kLatest);
  ASSERT_TRUE(nfo.has_value());
  EXPECT_EQ(nfo->title, "Solaris");
}

}  // namespace
}  // namespace kestrova

/*
 * Checks the way from a film's path to a poster: picking a picture in the film's folder, scaling
 * it to a JPEG, and doing that through a worker process whose answers are encoded as bytes. The
 * finder tests build throwaway folders and compare paths, so their "pictures" are plain text. The
 * scaling tests use real fixtures, and failures are expected as a reason text with an empty JPEG.
 * The last tests drive a deliberately failing worker and feed altered messages to the parser.
 */
#include "probe/film_poster.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "probe/media_protocol.h"
#include "probe/media_worker.h"
#include "probe/poster_finder.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

std::string posterFixture(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/posters/" + name;
}

// Looks at the first three and last two bytes without decoding anything. The size test must come
// first, since b.size() - 2 would wrap around on a shorter string.
bool isWholeJpeg(const std::string& b) {
  return b.size() > 4 && b.compare(0, 3, "\xFF\xD8\xFF") == 0 &&
         b.compare(b.size() - 2, 2, "\xFF\xD9") == 0;
}

// What a folder beside "Сталкер (1979).mkv" holds, and which picture is the poster.
TEST(PosterFinder, TheFirstNameInOrderThatIsAUsablePictureWins) {
  const std::string film = "Сталкер (1979).mkv";
  struct Case {
    const char* what;
    std::vector<std::string> files;  // "name/" is a folder, "name>target" a link
    const char* poster;              // nullptr: none
  };
  const Case cases[] = {
      {"nothing beside the film", {}, nullptr},
      {"the film's own poster first",
       {"cover.jpg", "folder.jpg", "poster.jpg", "Сталкер (1979)-poster.jpg"},
       "Сталкер (1979)-poster.jpg"},
      {"then poster, folder, cover", {"cover.jpg", "folder.jpg", "poster.jpg"}, "poster.jpg"},
      {"folder before cover", {"cover.jpg", "folder.jpg"}, "folder.jpg"},
      {"the name before the extension", {"folder.jpg", "poster.png"}, "poster.png"},
      {"a .jpeg too", {"cover.jpeg"}, "cover.jpeg"},
      {"letters of any case", {"Folder.JPG"}, "Folder.JPG"},
      {"the exact spelling among case variants", {"POSTER.jpg", "poster.jpg"}, "poster.jpg"},
      {"another film's poster is not this one's", {"Солярис-poster.jpg"}, nullptr},
      {"no other picture", {"fanart.jpg", "poster.gif", "poster.jpg.txt"}, nullptr},
      {"a folder by the name is passed over", {"poster.jpg/", "cover.jpg"}, "cover.jpg"},
      {"an empty file is passed over", {"poster.jpg=", "cover.jpg"}, "cover.jpg"},
      {"a link to a picture counts", {"real.jpg", "poster.jpg>real.jpg"}, "poster.jpg"},
      {"a broken link is passed over", {"poster.jpg>gone.jpg", "cover.jpg"}, "cover.jpg"},
      {"a device is passed over", {"poster.jpg>/dev/zero", "cover.jpg"}, "cover.jpg"},
  };
  // Each case gets a fresh folder, so files from one case can't satisfy the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    dir.write(film, "film");
    for (const std::string& f : c.files) {
      // The entry's spelling decides what is made: a trailing "/" a folder, a ">" a link, a
      // trailing "=" an empty file, anything else a small file. The slash is tested only at the
      // end, so "poster.jpg>/dev/zero" still becomes a link.
      if (f.ends_with("/")) {
        fs::create_directory(dir.path(f.substr(0, f.size() - 1)));
      } else if (const auto arrow = f.find('>'); arrow != std::string::npos) {
        // A relative target is resolved from the link's own folder, and creating the link doesn't
        // need the target to exist, which is how the broken link is made.
        fs::create_symlink(f.substr(arrow + 1), dir.path(f.substr(0, arrow)));
      } else if (f.ends_with("=")) {
        dir.write(f.substr(0, f.size() - 1), "");
      } else {
        dir.write(f, "picture");
      }
    }
    const std::optional<std::string> found = findFilmPoster(dir.path(film));
    if (c.poster) {
      // For a link the expected path is the link's own, not its target's. An empty result compares
      // unequal and fails the check without being dereferenced.
      EXPECT_EQ(found, dir.path(c.poster));
    } else {
      EXPECT_EQ(found, std::nullopt);
    }
  }
}

TEST(PosterFinder, APictureTooLargeIsNoPoster) {
  test::TempDir dir;
  const std::string film = dir.write("film.avi", "film");
  dir.write("cover.jpg", "picture");
  // Growing the file to one byte past the limit tests the boundary without building that content
  // in memory. The search must then go on to cover.jpg.
  fs::resize_file(dir.write("poster.jpg", "picture"), kLargestPosterFile + 1);
  EXPECT_EQ(findFilmPoster(film), dir.path("cover.jpg"));
  // A folder that doesn't exist gives no poster rather than an exception.
  EXPECT_EQ(findFilmPoster(dir.path("missing/film.avi")), std::nullopt);
}

// One factor scales both sides. For 400×900 the height limit gives 600 / 900 = 2/3, so the width
// is 266.67, rounded to 267; for 1800×300 the width gives 1200 / 1800 = 2/3 and a height of 200.
TEST(FilmPoster, PicturesAreScaledIntoThePostersBoxNeverEnlarged) {
  const struct {
    const char* file;
    int width, height;
  } cases[] = {
      {"tall.jpg", 267, 600},   // 400×900
      {"wide.jpg", 1200, 200},  // 1800×300: the width is the limit
      {"small.png", 121, 161},  // smaller both ways, and a PNG
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const FilmPoster p = takeFilmPoster(posterFixture(c.file));
    ASSERT_TRUE(p.ok()) << p.problem;
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_TRUE(isWholeJpeg(p.jpeg));
  }
}

// A picture cut short, a text by a picture's name, and a JPEG whose header claims
// 16000×16000: each a reason, and the next picture is read as ever.
TEST(FilmPoster, DamagedOrHostilePicturesGiveAReason) {
  std::string giant = test::readFile(posterFixture("tall.jpg"));
  const std::size_t frame = giant.find("\xFF\xC0");
  // Without this stop, npos + 5 would wrap around to 4 and the loop would overwrite bytes near the
  // start of the file.
  ASSERT_NE(frame, std::string::npos);
  // Start of frame: marker, length, precision, then height and width, big-endian.
  for (std::size_t field : {frame + 5, frame + 7}) {
    // 16000 is 0x3E80, so the high byte 0x3E goes first and 0x80 after it.
    giant[field] = static_cast<char>(16000 >> 8);
    giant[field + 1] = static_cast<char>(16000 & 0xFF);
  }
  test::TempDir dir;
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {posterFixture("truncated.jpg"), "картинка обрезана"},
      {posterFixture("not_a_picture.jpg"), "это не картинка JPEG или PNG"},
      {dir.write("giant.jpg", giant), "картинка не декодируется"},
      {dir.path("missing.jpg"), "нет такого файла"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const FilmPoster p = takeFilmPoster(c.path);
    EXPECT_EQ(p.problem, c.problem);
    EXPECT_TRUE(p.jpeg.empty());
    // Repeated after each bad picture, to show that a failure leaves nothing behind that spoils
    // the next call.
    EXPECT_TRUE(takeFilmPoster(posterFixture("small.png")).ok());
  }
}

// A picture that hangs the worker, spins it or has it answer nonsense costs that poster a
// reason, and the next picture is read by a new worker.
TEST(FilmPoster, AFailingWorkerCostsOnlyThatPoster) {
  using std::chrono::milliseconds;
  // The hang case has to reach its wall limit, so that is kept to 2 s, and the expected text names
  // the same 2 seconds. The others get 60 s so that the 1 s processor limit or the check of the
  // answer ends them first.
  const struct {
    const char* picture;
    const char* reason;
    milliseconds wall;  // short only where the worker hangs
  } cases[] = {
      {"hang-worker.jpg", "нет ответа за 2 с", milliseconds(2000)},
      {"spin-worker.jpg", "превышено время процессора", milliseconds(60000)},
      {"garbled-answer.jpg", "ответ программы чтения видео повреждён", milliseconds(60000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    MediaWorkerLimits limits;
    limits.posterWall = c.wall;
    limits.posterCpuSeconds = 1;
    MediaWorker worker(KESTROVA_FAULT_WORKER_PATH, limits);
    // Apart from the wall limit, the picture's name is all that differs between the cases, so it
    // is what selects the failure.
    const FilmPoster failed = worker.takePoster(std::string("/nowhere/") + c.picture);
    EXPECT_EQ(failed.problem, std::string(kUnreadableFile) + c.reason);
    EXPECT_TRUE(failed.jpeg.empty());
    // A pid of -1 means no worker is held, so the next call on the same object has to start one.
    EXPECT_EQ(worker.pid(), -1) << "a failed worker is left running";
    const FilmPoster next = worker.takePoster(posterFixture("tall.jpg"));
    EXPECT_TRUE(next.ok()) << next.problem;
  }
}

TEST(MediaProtocol, PosterAnswersCrossTheChannelOnlyWhenPlausible) {
  FilmPoster good;
  good.width = 400;
  good.height = 600;
  good.jpeg = "\xFF\xD8\xFF jpeg";
  const auto back = parseFilmPoster(encodeFilmPoster(good));
  ASSERT_TRUE(back.has_value());
  // Comparing the encoded forms covers whatever the encoding carries, without needing an equality
  // operator on FilmPoster.
  EXPECT_EQ(encodeFilmPoster(*back), encodeFilmPoster(good));
  FilmPoster failed;
  failed.problem = "картинка обрезана";
  ASSERT_TRUE(parseFilmPoster(encodeFilmPoster(failed)).has_value());
  EXPECT_EQ(parseFilmPoster(encodeFilmPoster(failed))->problem, failed.problem);

  // Each copy starts from the accepted poster and has one field spoiled, so a refusal can be put
  // down to that field.
  FilmPoster tooTall = good, tooWide = good, noPicture = good;
  tooTall.height = kPosterHeight + 1;
  tooWide.width = kPosterWidth + 1;
  noPicture.jpeg = "GIF89a";
  const std::string body = encodeFilmPoster(good);
  // Besides the spoiled fields, a message must have its exact length: one byte short or one byte
  // over is refused, and the extra byte is tried on a failure answer too.
  for (const std::string& bad :
       {encodeFilmPoster(tooTall), encodeFilmPoster(tooWide), encodeFilmPoster(noPicture),
        body.substr(0, body.size() - 1), body + "x", encodeFilmPoster(failed) + "x"})
    EXPECT_FALSE(parseFilmPoster(bad).has_value());
}

}  // namespace
}  // namespace kestrova

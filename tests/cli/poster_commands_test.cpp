// The posters that add, scan and frames keep from the pictures beside the films.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_run.h"
#include "temp_dir.h"

namespace kestrova::test {
namespace {

namespace fs = std::filesystem;
using cli::Args;

std::string film(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/frames/" + name;
}

std::string picture(const std::string& name) {
  return std::string(KESTROVA_TEST_DATA) + "/posters/" + name;
}

class PosterCommandsTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string catalog = dir.path("films.pkb");
  std::string frames = dir.path("films.frames");

  // A folder of its own with the film and the pictures beside it; the film's path.
  std::string place(const std::string& folder, const std::string& fixture,
                    const std::vector<std::pair<std::string, std::string>>& pictures = {}) {
    fs::create_directories(dir.path(folder));
    const std::string path = dir.path(folder + "/" + fixture);
    fs::copy_file(film(fixture), path);
    for (const auto& [name, source] : pictures)
      fs::copy_file(picture(source), dir.path(folder + "/" + name));
    return path;
  }

  std::vector<std::string> kept() const {
    std::vector<std::string> posters;
    for (const std::string& name : namesIn(frames)) {
      if (name.ends_with("-poster.jpg"))
        posters.push_back(name);
    }
    return posters;
  }
};

TEST_F(PosterCommandsTest, AddKeepsThePosterBesideEachFilmAddedAndNamesAPictureNotKept) {
  const std::string stalker = place("a", "xvid_mp3.avi", {{"poster.jpg", "tall.jpg"}});
  const std::string solaris = place("b", "h264_aac.mkv", {{"cover.jpg", "not_a_picture.jpg"}});
  const CliRun r = runCliInProcess({"add", catalog, "--disc", "Диск 1", "--quality", "DVDRip",
                                    "--type", "CD", stalker, solaris});
  EXPECT_EQ(r.code, 0) << "a poster not kept is no failure: " << r.err;
  EXPECT_NE(r.out.find("Сохранены постеры фильмов: 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Постеры не сохранены: 1\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("h264_aac.mkv: cover.jpg — это не картинка JPEG или PNG"), std::string::npos)
      << r.err;
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_EQ(readFile(frames + "/" + kept()[0]).compare(0, 3, "\xFF\xD8\xFF"), 0);
  EXPECT_EQ(namesIn(frames).size(), 1u) << "a poster, and no frames nobody asked for";

  // A film already filed is not added again, and its poster is not taken again either.
  fs::remove_all(frames);
  const CliRun again = runCliInProcess(
      {"add", catalog, "--disc", "Диск 1", "--quality", "DVDRip", "--type", "CD", stalker});
  EXPECT_EQ(again.out.find("постер"), std::string::npos) << again.out;
  EXPECT_FALSE(fs::exists(frames));
}

TEST_F(PosterCommandsTest, FilmsWithoutAPictureBesideThemSayNothingOfPosters) {
  const CliRun r = runCliInProcess({"add", catalog, "--disc", "Диск 1", "--quality", "DVDRip",
                                    "--type", "CD", place("a", "xvid_mp3.avi")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.find("постер"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(frames));
}

// A scan keeps the posters of the films it files with or without --frames; frames keeps the
// poster of a film filed before posters were kept, under the film's key like its frames.
TEST_F(PosterCommandsTest, ScanAndFramesKeepPostersUnderTheFilmsKey) {
  place("disc", "xvid_mp3.avi", {{"xvid_mp3-poster.png", "small.png"}});
  place("disc", "h264_aac.mkv");
  const CliRun scan = runCliInProcess(
      {"scan", catalog, dir.path("disc"), "--quality", "DVDRip", "--type", "CD", "--yes"});
  EXPECT_EQ(scan.code, 0) << scan.err;
  EXPECT_NE(scan.out.find("Сохранены постеры фильмов: 1\n"), std::string::npos) << scan.out;
  ASSERT_EQ(kept().size(), 1u);
  EXPECT_EQ(namesIn(frames).size(), 1u) << "no frames without --frames";
  const std::string poster = kept()[0];

  // The same film filed in another catalog, its poster put beside it afterwards.
  const std::string other = dir.path("other.pkb");
  const std::string late = place("late", "xvid_mp3.avi");
  ASSERT_EQ(
      runCliInProcess({"add", other, "--disc", "Диск", "--quality", "DVDRip", "--type", "CD", late})
          .code,
      0);
  fs::copy_file(picture("tall.jpg"), dir.path("late/folder.jpg"));
  const CliRun r = runCliInProcess({"frames", other, late});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("Сохранены постеры фильмов: 1\n"), std::string::npos) << r.out;
  const std::set<std::string> names = namesIn(dir.path("other.frames"));
  EXPECT_EQ(names.size(), 7u) << "six frames and the poster";
  EXPECT_TRUE(names.contains(poster)) << "the same film, the same key";
}

}  // namespace
}  // namespace kestrova::test

// A film's poster in the frames folder: written, found, carried and pruned as its frames are.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "store/atomic_file.h"
#include "store/frame_store.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A film of its own file: the key follows the file's texts, so the duration differs by
// title.
FileTexts film(std::string title, std::string size = "700.00 МБ") {
  FileTexts t{title, std::move(size), "", "640x272", "XVID", "XviD", "850", "MP3", "128", "0.2033"};
  t.Duration = std::to_string(std::hash<std::string>{}(title) % 1000000);
  return t;
}

void fileFilm(Catalog& c, const FileTexts& t) {
  c.FillAviData("Диск 1", t, "CD", "DVDRip");
  c.AddToData(c.CurrentData);
}

TEST(PosterStore, SavedPosterIsFoundAndReadAndReplaced) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const FileTexts brat = film("Брат");
  EXPECT_EQ(filmPosterPath(catalog, brat), std::nullopt);
  EXPECT_EQ(FramesFolder(catalog).readPoster(brat), std::nullopt);

  saveFilmPoster(catalog, brat, "first");
  saveFilmPoster(catalog, brat, "second");
  const std::string name = posterFileName(filmFramesKey(brat));
  EXPECT_EQ(filmPosterPath(catalog, brat), framesFolderOf(catalog) + "/" + name);
  EXPECT_EQ(test::readFile(*filmPosterPath(catalog, brat)), "second");
  EXPECT_EQ(test::namesIn(framesFolderOf(catalog)), std::set<std::string>{name});

  // A folder with a poster and no frame is not empty: the page shows the poster.
  const FramesFolder folder(catalog);
  EXPECT_FALSE(folder.empty());
  EXPECT_EQ(folder.readPoster(brat), "second");
  EXPECT_TRUE(folder.read(brat).empty());
  EXPECT_EQ(folder.readPoster(film("Брат", "701.00 МБ")), std::nullopt);
}

TEST(PosterStore, APosterThatIsALinkIsRefusedAndNotFollowed) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const FileTexts brat = film("Брат");
  const std::string mine = dir.write("mine.jpg", "the user's own");
  fs::create_directory(framesFolderOf(catalog));
  fs::create_symlink(mine, framesFolderOf(catalog) + "/" + posterFileName(filmFramesKey(brat)));

  EXPECT_THROW(saveFilmPoster(catalog, brat, "poster"), StoreError);
  EXPECT_EQ(test::readFile(mine), "the user's own");
  EXPECT_EQ(filmPosterPath(catalog, brat), std::nullopt);
  EXPECT_EQ(FramesFolder(catalog).readPoster(brat), std::nullopt);
}

// The poster goes with the film when a file text changes, as its frames do, and the old one
// stays for the catalog on disk; a poster the film has under its new texts is its own.
TEST(PosterStore, PosterIsCarriedToTheFilmsNewTexts) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const FileTexts before = film("Брат"), after = film("Брат", "701.00 МБ");

  saveFilmPoster(catalog, before, "poster");  // a poster without frames
  carryFilmFrames(catalog, before, after);
  EXPECT_EQ(FramesFolder(catalog).readPoster(after), "poster");
  EXPECT_EQ(FramesFolder(catalog).readPoster(before), "poster");

  fs::remove_all(framesFolderOf(catalog));
  saveFilmFrames(catalog, before, {"1", "2"});
  saveFilmPoster(catalog, before, "old");
  saveFilmFrames(catalog, after, {"own frame"});  // frames there already: the poster still goes
  carryFilmFrames(catalog, before, after);
  EXPECT_EQ(FramesFolder(catalog).readPoster(after), "old");
  EXPECT_EQ(FramesFolder(catalog).read(after), std::vector<std::string>{"own frame"});

  saveFilmPoster(catalog, after, "own");
  carryFilmFrames(catalog, before, after);
  EXPECT_EQ(FramesFolder(catalog).readPoster(after), "own");
}

TEST(PosterStore, PruneKeepsThePostersOfFilmsInTheCatalogAndRemovesTheOthers) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string folder = framesFolderOf(catalog);
  Catalog c;
  fileFilm(c, film("Брат"));
  saveFilmPoster(catalog, film("Брат"), "kept");
  saveFilmFrames(catalog, film("Сёстры"), {"1"});
  saveFilmPoster(catalog, film("Сёстры"), "orphan");
  // Files of the user's, however close to a poster's name.
  const char* foreign[] = {"0123456789abcdef-poster.png", "0123456789ABCDEF-poster.jpg",
                           "0123456789abcdef-poster.jpeg", "0123456789abcde-poster.jpg",
                           "poster.jpg"};
  for (const char* name : foreign)
    test::writeFile(folder + "/" + name, "mine");

  const std::string sisters = filmFramesKey(film("Сёстры"));
  const std::vector<std::string> expected{folder + "/" + frameFileName(sisters, 1),
                                          folder + "/" + posterFileName(sisters)};
  EXPECT_EQ(orphanFrames(catalog, c.tree()), expected);
  EXPECT_EQ(pruneFrames(catalog, c.tree(), /*dryRun=*/false), expected);
  EXPECT_EQ(FramesFolder(catalog).readPoster(film("Брат")), "kept");
  for (const char* name : foreign)
    EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
}

TEST(PosterStore, LeftoversOfAPosterWriterKilledMidwayAreRemoved) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string folder = framesFolderOf(catalog);
  saveFilmPoster(catalog, film("Брат"), "poster");
  const std::string name = posterFileName(filmFramesKey(film("Брат")));
  // A temporary as a writer leaves it, which no process holds any longer.
  test::writeFile(folder + "/" + name + ".Ab12Cd", "half");
  test::writeFile(folder + "/poster.jpg.Ab12Cd", "the user's");
  removeFrameLeftovers(catalog);
  EXPECT_EQ(test::namesIn(folder), (std::set<std::string>{name, "poster.jpg.Ab12Cd"}));
}

}  // namespace
}  // namespace kestrova

#include "store/frame_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "store/catalog_store.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

FileTexts film(std::string title) {
  return {std::move(title), "700.00 МБ", "1:35:12", "640x272", "XVID",
          "XviD",           "850",       "MP3",     "128",     "0.2033"};
}

void fileFilm(Catalog& c, const FileTexts& t, const char* disc = "Диск 1") {
  c.FillAviData(disc, t, "CD", "DVDRip");
  c.AddToData(c.CurrentData);
}

std::vector<std::string> frameNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FrameStore, FolderIsNamedAfterTheCatalog) {
  EXPECT_EQ(framesFolderOf("/home/u/films.pkb"), "/home/u/films.frames");
  EXPECT_EQ(framesFolderOf("/home/u/films.ini"), "/home/u/films.frames");
  EXPECT_EQ(framesFolderOf("/home/u.d/films"), "/home/u.d/films.frames");
}

TEST(FrameStore, KeyIsTheSameAfterASaveAndALoad) {
  // Texts the catalog file does not give back byte for byte: blanks at the ends, a line
  // break inside, a title that differs only in letter case (a different film).
  const FileTexts texts[] = {
      film("Брат 2"),
      film("  Брат 2 \t"),
      film("Брат\r\n2"),
      film("брат 2"),
  };
  TempDir dir;
  const std::string path = dir.path("films.pkb");
  Catalog c;
  Options o;
  for (std::size_t i = 0; i < std::size(texts); ++i)
    fileFilm(c, texts[i], i % 2 ? "Диск 1" : "Диск 2");
  CatalogStore().SaveData(path, c, o);
  Catalog loaded;
  CatalogStore().LoadData(path, loaded, o);

  std::vector<std::string> before, after;
  for (const Node* n = c.tree().first(); n; n = n->next())
    if (n->record())
      before.push_back(filmFramesKey(fileTextsOf(*n->record())));
  for (const Node* n = loaded.tree().first(); n; n = n->next())
    if (n->record())
      after.push_back(filmFramesKey(fileTextsOf(*n->record())));
  EXPECT_EQ(before, after);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(filmFramesKey(texts[0]), filmFramesKey(texts[1]));
  EXPECT_NE(filmFramesKey(texts[0]), filmFramesKey(texts[2]));
  EXPECT_NE(filmFramesKey(texts[0]), filmFramesKey(texts[3]));
  // Texts that join into the same bytes are still different films.
  FileTexts a = film("ab"), b = film("a");
  b.FileSize = "b" + b.FileSize;
  EXPECT_NE(filmFramesKey(a), filmFramesKey(b));
}

TEST(FrameStore, SavedFramesReadBackInOrder) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::vector<std::string> jpegs{"one", "two", "three", "four", "five", "six"};
  saveFilmFrames(catalog, film("Брат 2"), jpegs);
  const auto paths = filmFramePaths(catalog, film("Брат 2"));
  ASSERT_EQ(paths.size(), 6u);
  for (std::size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(test::readFile(paths[i]), jpegs[i]);
  EXPECT_TRUE(filmFramePaths(catalog, film("Брат")).empty());
  // Saving again replaces the pictures and leaves nothing else behind.
  saveFilmFrames(catalog, film("Брат 2"), {"1", "2", "3", "4", "5", "6"});
  EXPECT_EQ(test::readFile(filmFramePaths(catalog, film("Брат 2"))[5]), "6");
  EXPECT_EQ(frameNames(framesFolderOf(catalog)).size(), 6u);
}

TEST(FrameStore, FolderListedOnceReadsEachFilmsFramesInOrder) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  EXPECT_TRUE(FramesFolder(catalog).empty());  // no folder yet

  saveFilmFrames(catalog, film("Брат 2"), {"1", "2", "3", "4", "5", "6"});
  saveFilmFrames(catalog, film("Брат"), {"a", "b", "c", "d"});
  saveFilmFrames(catalog, film("Сестры"), {"x", "y"});
  saveFilmFrames(catalog, film("Война"), {"w"});
  saveFilmFrames(catalog, film("Жмурки"), {"j1", "j2"});
  const std::string folder = framesFolderOf(catalog);
  const auto frame = [&](const char* title, int n) {
    return folder + "/" + frameFileName(filmFramesKey(film(title)), n);
  };
  // A gap ends a film's frames; a frame that is a link is never followed, one too large
  // to be ours is never read; files not named like frames are not frames.
  fs::remove(frame("Брат", 3));
  fs::remove(frame("Сестры", 1));
  fs::create_symlink(dir.path("secret.txt"), frame("Сестры", 1));
  test::writeFile(dir.path("secret.txt"), "secret");
  test::writeFile(frame("Война", 1), std::string(FramesFolder::kLargestFrameBytes + 1, 'w'));
  test::writeFile(folder + "/notes.jpg", "n");
  test::writeFile(folder + "/" + filmFramesKey(film("Брат 2")) + "-01.jpg", "zero");

  const FramesFolder frames(catalog);
  ASSERT_FALSE(frames.empty());
  struct Case {
    const char* title;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {"Брат 2", {"1", "2", "3", "4", "5", "6"}},
      {"Брат", {"a", "b"}},
      {"Сестры", {}},
      {"Война", {}},
      {"Нет такого", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(frames.read(film(c.title)), c.read) << c.title;
  // What the listing saw is read as the files are when asked.
  fs::remove(frame("Жмурки", 2));
  EXPECT_EQ(frames.read(film("Жмурки")), std::vector<std::string>{"j1"});
}

TEST(FrameStore, TwoWritersNeverLeaveHalfAPicture) {
  // Two processes write the same film's frames over and over, each its own pictures, while
  // this one reads them: every read finds one writer's picture whole.
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string a(200000, 'a'), b(300000, 'b');
  saveFilmFrames(catalog, film("Брат 2"), std::vector<std::string>(6, a));
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      for (int round = 0; round < 10; ++round)
        saveFilmFrames(catalog, film("Брат 2"), std::vector<std::string>(6, w ? b : a));
      ::_exit(0);
    }
  }
  int reads = 0, torn = 0;
  for (bool running = true; running;) {
    running = false;
    for (const pid_t pid : writers)
      running |= ::waitpid(pid, nullptr, WNOHANG) == 0;
    for (const std::string& path : filmFramePaths(catalog, film("Брат 2"))) {
      const std::string bytes = test::readFile(path);
      ++reads;
      torn += bytes != a && bytes != b;
    }
  }
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(frameNames(framesFolderOf(catalog)).size(), 6u) << "files left beside";
}

TEST(FrameStore, SomethingInThePlaceOfTheFolderIsAnError) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  test::writeFile(dir.path("films.frames"), "not a folder");
  EXPECT_THROW(saveFilmFrames(catalog, film("Брат 2"), {"x"}), StoreError);
  EXPECT_EQ(test::readFile(dir.path("films.frames")), "not a folder");
}

TEST(FrameStore, PruneRemovesExactlyTheFramesOfFilmsNotInTheCatalog) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::vector<std::string> six{"1", "2", "3", "4", "5", "6"};
  Catalog c;
  fileFilm(c, film("Брат"));
  fileFilm(c, film("Брат 2"), "Диск 2");
  saveFilmFrames(catalog, film("Брат"), six);
  saveFilmFrames(catalog, film("Брат 2"), six);
  saveFilmFrames(catalog, film("Сёстры"), six);    // never filed
  saveFilmFrames(catalog, film("брат 2"), {"1"});  // another film by letter case
  const std::string folder = framesFolderOf(catalog);
  // Files of the user's or of other programs, however close to ours in name.
  const char* foreign[] = {"notes.txt",
                           "0123456789abcdef-0.jpg",
                           "0123456789ABCDEF-1.jpg",
                           "0123456789abcdef-1.jpg.Xy12ab",
                           "0123456789abcdef-1.png",
                           "0123456789abcde-1.jpg"};
  for (const char* name : foreign)
    test::writeFile(folder + "/" + name, "mine");
  fs::create_directory(folder + "/0123456789abcdef-2.jpg");

  std::vector<std::string> expected;
  for (int n = 1; n <= 6; ++n)
    expected.push_back(folder + "/" + frameFileName(filmFramesKey(film("Сёстры")), n));
  expected.push_back(folder + "/" + frameFileName(filmFramesKey(film("брат 2")), 1));
  std::sort(expected.begin(), expected.end());

  const auto before = frameNames(folder);
  EXPECT_EQ(pruneFrames(catalog, c.tree(), /*dryRun=*/true), expected);
  EXPECT_EQ(frameNames(folder), before);

  EXPECT_EQ(pruneFrames(catalog, c.tree(), /*dryRun=*/false), expected);
  for (const std::string& path : expected)
    EXPECT_FALSE(fs::exists(path)) << path;
  EXPECT_EQ(frameNames(folder).size(), before.size() - expected.size());
  EXPECT_EQ(filmFramePaths(catalog, film("Брат")).size(), 6u);
  EXPECT_EQ(filmFramePaths(catalog, film("Брат 2")).size(), 6u);
  for (const char* name : foreign)
    EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
  EXPECT_TRUE(pruneFrames(catalog, c.tree(), false).empty());
}

TEST(FrameStore, PruneWithoutAFolderRemovesNothing) {
  TempDir dir;
  Catalog c;
  EXPECT_TRUE(pruneFrames(dir.path("films.pkb"), c.tree(), false).empty());
}

}  // namespace
}  // namespace kestrova

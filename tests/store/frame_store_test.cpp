#include "store/frame_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "store/catalog_store.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The texts of a film's file as a probe gives them.
FileTexts described(std::string title) {
  return {std::move(title), "700.00 МБ", "1:35:12", "640x272", "XVID",
          "XviD",           "850",       "MP3",     "128",     "0.2033"};
}

// A film of its own file: frames follow the file's texts, so films told apart by title
// alone would share them.
FileTexts film(std::string title) {
  FileTexts t = described(title);
  t.Duration = std::to_string(std::hash<std::string>{}(title) % 1000000);
  return t;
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
  // break inside; and a text that differs only in letter case (another file).
  const auto codec = [](const char* text) {
    FileTexts t = described("Брат 2");
    t.VideoCodec = text;
    return t;
  };
  const FileTexts texts[] = {
      codec("XviD"),
      codec("  XviD \t"),
      codec("Xvi\r\nD"),
      codec("XVID"),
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

  const auto keysOf = [](const Catalog& catalog) {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const Node* n = catalog.tree().first(); n; n = n->next()) {
      if (n->record()) {
        const FileTexts t = fileTextsOf(*n->record());
        keys.emplace_back(filmFramesKey(t), earlierFramesKey(t));
      }
    }
    return keys;
  };
  EXPECT_EQ(keysOf(c), keysOf(loaded));
  ASSERT_EQ(keysOf(loaded).size(), 4u);
  EXPECT_EQ(filmFramesKey(texts[0]), filmFramesKey(texts[1]));
  EXPECT_NE(filmFramesKey(texts[0]), filmFramesKey(texts[2]));
  EXPECT_NE(filmFramesKey(texts[0]), filmFramesKey(texts[3]));
  // Texts that join into the same bytes are still different films.
  FileTexts a = described("x"), b = described("x");
  a.FileSize += "1";
  b.Duration = "1" + b.Duration;
  EXPECT_NE(filmFramesKey(a), filmFramesKey(b));
  FileTexts c1 = described("ab"), c2 = described("a");
  c2.FileSize = "b" + c2.FileSize;
  EXPECT_NE(earlierFramesKey(c1), earlierFramesKey(c2));
}

TEST(FrameStore, KeyFollowsTheFileNotTheTitleDiscOrQuality) {
  // What the user types about a film leaves its key alone; what describes its file does not.
  const FileTexts film = described("Брат 2");
  FileTexts retitled = film;
  retitled.Title = "Брат 2 (режиссёрская версия)";
  EXPECT_EQ(filmFramesKey(retitled), filmFramesKey(film));
  EXPECT_NE(earlierFramesKey(retitled), earlierFramesKey(film));
  for (CompactText FileTexts::*text :
       {&FileTexts::FileSize, &FileTexts::Duration, &FileTexts::FrameSize, &FileTexts::FourCC,
        &FileTexts::VideoCodec, &FileTexts::VideoBitrate, &FileTexts::AudioCodec,
        &FileTexts::AudioBitrate, &FileTexts::Bpp}) {
    FileTexts other = film;
    other.*text += "0";
    EXPECT_NE(filmFramesKey(other), filmFramesKey(film)) << film.*text;
  }
  // Films typed in by hand have no file texts: their titles keep them apart.
  FileTexts typedA, typedB;
  typedA.Title = "Брат";
  typedB.Title = "Сёстры";
  EXPECT_NE(filmFramesKey(typedA), filmFramesKey(typedB));
  EXPECT_EQ(filmFramesKey(typedA), earlierFramesKey(typedA));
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

// Frames filed under the earlier key (title and file texts) before the key followed the
// file alone: still the film's, kept by a clean-up, and replaced when taken again.
TEST(FrameStore, FramesUnderTheEarlierKeyAreStillTheFilms) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string folder = framesFolderOf(catalog);
  fs::create_directory(folder);
  const FileTexts brat = film("Брат");
  for (int n = 1; n <= 6; ++n)
    test::writeFile(folder + "/" + frameFileName(earlierFramesKey(brat), n), std::to_string(n));

  EXPECT_EQ(filmFramePaths(catalog, brat).size(), 6u);
  EXPECT_EQ(FramesFolder(catalog).read(brat).size(), 6u);
  Catalog c;
  fileFilm(c, brat);
  EXPECT_TRUE(pruneFrames(catalog, c.tree(), false).empty());
  EXPECT_EQ(frameNames(folder).size(), 6u);

  saveFilmFrames(catalog, brat, {"a", "b", "c"});
  std::vector<std::string> expected;
  for (int n = 1; n <= 3; ++n)
    expected.push_back(frameFileName(filmFramesKey(brat), n));
  EXPECT_EQ(frameNames(folder), expected) << "the earlier set is gone";
  EXPECT_EQ(FramesFolder(catalog).read(brat), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(FrameStore, AShorterSetReplacesTheWholeLongerOne) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  saveFilmFrames(catalog, film("Брат"), {"1", "2", "3", "4", "5", "6"});
  saveFilmFrames(catalog, film("Брат"), {"x", "y"});
  EXPECT_EQ(FramesFolder(catalog).read(film("Брат")), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(frameNames(framesFolderOf(catalog)).size(), 2u);
}

// A film whose texts change keeps its frames: a new title needs nothing; frames under the
// earlier key, or a file text edited, are copied to the film's new key, and the old ones
// stay for the catalog file that may still hold the film as it was.
TEST(FrameStore, FramesAreCarriedToTheFilmsNewTexts) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string folder = framesFolderOf(catalog);
  const std::vector<std::string> six{"1", "2", "3", "4", "5", "6"};
  const auto retitled = [](FileTexts t) {
    t.Title += " (новое название)";
    return t;
  };
  const auto resized = [](FileTexts t) {
    t.FileSize = "701.00 МБ";
    return t;
  };
  struct Case {
    const char* what;
    bool earlierKey;
    std::function<FileTexts(FileTexts)> change;
    std::size_t filesAfter;
  };
  const Case cases[] = {
      {"new title", false, retitled, 6},
      {"new title, earlier key", true, retitled, 12},
      {"file text edited", false, resized, 12},
      {"file text edited, earlier key", true, resized, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    const FileTexts before = film("Брат");
    if (c.earlierKey) {
      fs::create_directory(folder);
      for (int n = 1; n <= 6; ++n)
        test::writeFile(folder + "/" + frameFileName(earlierFramesKey(before), n), six[n - 1]);
    } else {
      saveFilmFrames(catalog, before, six);
    }
    const FileTexts after = c.change(before);
    carryFilmFrames(catalog, before, after);
    EXPECT_EQ(FramesFolder(catalog).read(after), six);
    EXPECT_EQ(FramesFolder(catalog).read(before), six) << "the catalog on disk keeps its own";
    EXPECT_EQ(frameNames(folder).size(), c.filesAfter);
  }
  // A film that has frames of its own under the new texts keeps them.
  fs::remove_all(folder);
  saveFilmFrames(catalog, film("Брат"), six);
  saveFilmFrames(catalog, resized(film("Брат")), {"own"});
  carryFilmFrames(catalog, film("Брат"), resized(film("Брат")));
  EXPECT_EQ(FramesFolder(catalog).read(resized(film("Брат"))), std::vector<std::string>{"own"});
  // Without frames, or without a catalog file, nothing is made.
  fs::remove_all(folder);
  carryFilmFrames(catalog, film("Брат"), resized(film("Брат")));
  carryFilmFrames("", film("Брат"), resized(film("Брат")));
  EXPECT_FALSE(fs::exists(folder));
}

TEST(FrameStore, KeyOfAFilmStaysTheSameAcrossVersions) {
  // Frames on disk are found by these keys: a change of either orphans every frame taken
  // under it, so both are pinned here.
  EXPECT_EQ(earlierFramesKey(described("Брат 2")), "ea3c4bd5de387543");
  EXPECT_EQ(filmFramesKey(described("Брат 2")), "d867e1ee077d1962");
}

}  // namespace
}  // namespace kestrova

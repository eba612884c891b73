// Frames are written, read and removed only inside the catalog's own frames folder: a link
// planted in place of the folder or of a frame leads nowhere.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "store/frame_store.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Sizes must differ between films here: the frame key follows the file's texts and not the title,
// so two films of equal size would share their frames.
FileTexts film(const std::string& title, const std::string& size) {
  FileTexts t;
  t.Title = title;
  t.FileSize = size;
  t.Duration = "1:35:12";
  return t;
}

// A set, because directory_iterator promises no order. Links are listed under their own names, and
// a missing folder throws.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

const std::vector<std::string> kSix{"1", "2", "3", "4", "5", "6"};

// Members are initialised in the order declared, so dir has to stay first. The catalog file itself
// is never created; the frames functions need only its path, from which films.frames follows.
class FrameLinksTest : public ::testing::Test {
 protected:
  std::string frame(const FileTexts& f, int n) const {
    return folder + "/" + frameFileName(filmFramesKey(f), n);
  }

  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  const std::string folder = dir.path("films.frames");
  const std::string secret = dir.write("secret.txt", "the user's own");
  const FileTexts brat = film("Брат", "700");
};

TEST_F(FrameLinksTest, AFrameThatIsALinkIsRefusedAndNothingIsWritten) {
  saveFilmFrames(catalog, brat, kSix);
  // With the link at 4, frames 1 to 3 come before it, so their unchanged contents show that a
  // refusal leaves the whole set alone and not just the frames from the link on.
  for (const int linked : {1, 4}) {
    SCOPED_TRACE(linked);
    // create_symlink fails on a name that exists, so the real frame has to go first.
    fs::remove(frame(brat, linked));
    fs::create_symlink(secret, frame(brat, linked));
    try {
      saveFilmFrames(catalog, brat, {"a", "b", "c", "d", "e", "f"});
      ADD_FAILURE() << "written through a link";
    } catch (const StoreError& e) {
      // The message must contain the Russian word for a link, so a StoreError raised for some
      // other reason does not pass.
      EXPECT_NE(std::string(e.what()).find("ссылка"), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::readFile(secret), "the user's own");
    // Renaming a new file over the name would replace the link and still leave its target intact,
    // so the link is checked apart from the secret.
    EXPECT_TRUE(fs::is_symlink(frame(brat, linked)));
    for (int n = 1; n <= 6; ++n) {
      if (n == linked)
        continue;
      EXPECT_EQ(test::readFile(frame(brat, n)), kSix[n - 1]) << "frame " << n;
    }
    EXPECT_EQ(dir.names(), (std::set<std::string>{"films.frames", "secret.txt"}));
    EXPECT_EQ(namesIn(folder).size(), 6u) << "no temporary left";
    // Neither read nor removed.
    EXPECT_LT(FramesFolder(catalog).read(brat).size(), 6u);
    // With no films in the catalog all frames are orphans, so this prune may take the real ones;
    // the link must not be among the paths it returns.
    Catalog empty;
    for (const std::string& path : pruneFrames(catalog, empty.tree(), false))
      EXPECT_NE(path, frame(brat, linked));
    EXPECT_TRUE(fs::is_symlink(frame(brat, linked)));
    EXPECT_EQ(test::readFile(secret), "the user's own");
    fs::remove(frame(brat, linked));
    // Restores the six real frames after the prune, so the next round starts as the first did. The
    // link has to be gone by now or this save would be refused as well.
    saveFilmFrames(catalog, brat, kSix);
  }
}

TEST_F(FrameLinksTest, AFramesFolderThatIsALinkIsNeitherWrittenReadNorPruned) {
  // Another catalog's frames, and ours a link to them.
  const std::string other = dir.path("other.pkb");
  const FileTexts sestry = film("Сёстры", "650");
  saveFilmFrames(other, sestry, kSix);
  const auto othersFrames = namesIn(dir.path("other.frames"));
  fs::create_directory_symlink(dir.path("other.frames"), folder);

  // Knows nothing of sestry, so a prune that went through the link would count the other catalog's
  // frames as orphans and delete them.
  Catalog withoutSestry;
  EXPECT_THROW(saveFilmFrames(catalog, brat, kSix), StoreError);
  EXPECT_THROW(pruneFrames(catalog, withoutSestry.tree(), false), StoreError);
  EXPECT_THROW(pruneFrames(catalog, withoutSestry.tree(), true), StoreError);
  EXPECT_THROW(orphanFrames(catalog, FrameKeys{}), StoreError);
  // The listed path names a frame that does exist when reached through the link, so the call
  // cannot fail merely for want of a file.
  EXPECT_THROW(pruneListedFrames(catalog, FrameKeys{}, {folder + "/" + *othersFrames.begin()}),
               StoreError);
  // Reading differs from writing and pruning: a linked folder counts as having no frames, and
  // nothing is thrown.
  EXPECT_TRUE(FramesFolder(catalog).empty());
  EXPECT_TRUE(filmFramePaths(catalog, sestry).empty());
  EXPECT_EQ(namesIn(dir.path("other.frames")), othersFrames);
  EXPECT_TRUE(fs::is_symlink(folder));
}

}  // namespace
}  // namespace kestrova

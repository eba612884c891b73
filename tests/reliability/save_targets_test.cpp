// What a save may replace. A FIFO, a device, a socket or a folder standing at the path is
// refused and left as it was: replaced by a plain file it would be lost to whatever uses
// it (think of /dev/null as root). A link is followed: the file it names is replaced and
// the link stays, so a catalog kept elsewhere through a link stays the one saved.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "store/atomic_file.h"
#include "store/catalog_store.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova::test {
namespace {
namespace fs = std::filesystem;

// Returns false when no socket can be made at the path, and the caller then skips that case. The
// path must be shorter than sun_path, because strcpy also writes the closing zero.
bool makeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path)
    return false;
  std::strcpy(address.sun_path, path.c_str());
  // Binding creates the socket's entry in the folder. Closing the descriptor doesn't remove that
  // entry, so it is still there for the save to meet.
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

TEST(SaveTargets, WhatIsNotAPlainFileIsRefusedAndKept) {
  TempDir dir;
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;
    fs::file_type kind;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
       fs::file_type::fifo},
      {"a null device",
       [](const std::string& p) {
         // Making a device node usually needs root, so an ordinary user's run skips this case.
         return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
       },
       fs::file_type::character},
      {"a socket", makeSocket, fs::file_type::socket},
      {"a folder", [](const std::string& p) { return fs::create_directory(p); },
       fs::file_type::directory},
      {"a link to nothing",
       [](const std::string& p) {
         // The relative target is looked up from the link's own folder, where no "missing" exists,
         // so the link dangles.
         fs::create_symlink("missing/films.pkb", p);
         return true;
       },
       fs::file_type::symlink},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own name, target0.pkb, target1.pkb and so on, since earlier targets stay
    // in the folder.
    const std::string path = dir.path("target" + std::to_string(n++) + ".pkb");
    if (!c.make(path)) {
      std::cerr << "cannot make " << c.what << " here; skipped\n";
      continue;
    }
    // Listed after the target is made, so a temporary file left by the refused save would show up
    // as a difference.
    const auto before = dir.names();
    try {
      writeFileAtomically(path, "catalog");
      ADD_FAILURE() << "written";
    } catch (const StoreError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // symlink_status looks at the link itself; status would follow the dangling one and report
    // that nothing is there.
    EXPECT_EQ(fs::symlink_status(path).type(), c.kind);
    EXPECT_EQ(dir.names(), before);
  }
}

void saveOneFilm(CatalogStore& store, const std::string& path, const std::string& title,
                 SaveResult* result = nullptr) {
  Catalog c;
  c.CurrentData.DiscName = w("Диск");
  c.CurrentData.Title = title;
  c.AddToData(c.CurrentData);
  const SaveResult r = store.SaveData(path, c, Options{});
  if (result)
    *result = r;
}

// Reads back with a fresh store, so the answer comes from the file alone. One disc with one film
// makes two nodes, the film second; any other count gives an empty string, which matches no
// expected title.
std::string titleIn(const std::string& path) {
  CatalogStore store;
  Catalog c;
  Options o;
  store.LoadData(path, c, o);
  return c.tree().count() == 2 ? c.tree().at(1)->text() : "";
}

TEST(SaveTargets, ASaveThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
  TempDir dir;
  fs::create_directory(dir.path("nas"));
  CatalogStore store;
  saveOneFilm(store, dir.path("nas/films.pkb"), "old");
  fs::create_symlink("nas/films.pkb", dir.path("films.pkb"));

  saveOneFilm(store, dir.path("films.pkb"), "new");
  EXPECT_TRUE(fs::is_symlink(dir.path("films.pkb")));
  EXPECT_EQ(titleIn(dir.path("nas/films.pkb")), "new");
  // Nothing but the link and the folder may stand here, so a temporary or backup left beside the
  // link fails the test.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"films.pkb", "nas"}));
  EXPECT_EQ(fs::directory_iterator(dir.path("nas"))->path().filename(), "films.pkb");
}

TEST(SaveTargets, ADamagedCatalogBehindALinkIsKeptAsABackup) {
  TempDir dir;
  fs::create_directory(dir.path("nas"));
  const std::string whole = PackText(w("[Общие]\r\nСортировать=Да\r\n[1]\r\nНазвание=x\r\n"));
  const std::string damaged = whole.substr(0, whole.size() - 6);  // cut short
  writeFile(dir.path("nas/films.pkb"), damaged);
  fs::create_symlink("nas/films.pkb", dir.path("films.pkb"));

  CatalogStore store;
  Catalog c;
  Options o;
  // Stops here if the cut file loads as whole, since there would then be no damage for the save to
  // preserve.
  ASSERT_TRUE(store.LoadData(dir.path("films.pkb"), c, o).partial);
  SaveResult saved;
  saveOneFilm(store, dir.path("films.pkb"), "new", &saved);
  // Must hold before the first backup is read below.
  ASSERT_EQ(saved.backups.size(), 1u);
  // The backup must match the damaged file byte for byte.
  EXPECT_EQ(readFile(saved.backups[0]), damaged);
  EXPECT_EQ(titleIn(dir.path("nas/films.pkb")), "new");
  EXPECT_TRUE(fs::is_symlink(dir.path("films.pkb")));
}

}  // namespace
}  // namespace kestrova::test

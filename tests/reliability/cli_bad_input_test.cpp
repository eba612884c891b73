// Bad input at every front of kestrova-cli, run as the built program: a catalog path that
// is a folder, a FIFO or a device, a file that is not a catalog, an AVI path or a folder
// to scan that is a FIFO or a device, output paths of the same kinds, names with line
// breaks or invalid UTF-8. Each must end within seconds with a message on stderr, a
// non-zero status, and the folder exactly as it was. (A scan of a folder that holds only
// odd entries finds nothing, which is no error; it too must end and write nothing.)
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "cli_process.h"
#include "fault_harness.h"
#include "store/catalog_store.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova::test {
namespace {
namespace fs = std::filesystem;

// Every entry below `root` (links not followed): its kind, and a digest of a file's bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> state;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    const fs::file_status st = e.symlink_status();
    switch (st.type()) {
      case fs::file_type::regular: {
        const std::string bytes = readFile(e.path().string());
        state[name] = "file of " + std::to_string(bytes.size()) + " bytes, digest " +
                      std::to_string(std::hash<std::string>{}(bytes));
      } break;
      case fs::file_type::symlink:
        state[name] = "link " + fs::read_symlink(e.path()).string();
        break;
      default:
        state[name] = "kind " + std::to_string(static_cast<int>(st.type()));
    }
  }
  return state;
}

struct Case {
  const char* what;
  std::vector<std::string> args;
  bool needsDevices = false;
  bool mayFindNothing = false;  // ends well: nothing there, said on stdout
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

// The program runs in work/, an empty folder inside the test folder, so that "..", the
// test folder itself, is inside what the snapshot watches.
class CliBadInput : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fs::create_directory(dir.path("work"));
    fs::create_directory(dir.path("sub"));
    fs::create_directory(dir.path("reports.txt"));
    Catalog catalog;
    catalog.CurrentData.DiscName = w("Диск 1");
    catalog.CurrentData.Title = w("Фильм");
    catalog.AddToData(catalog.CurrentData);
    CatalogStore().SaveData(dir.path("films.pkb"), catalog, Options{});
    fs::copy_file(std::string(KESTROVA_TEST_DATA) + "/probe/xvid_mp3_25fps.avi",
                  dir.path("movie.avi"));
    writeFile(dir.path("notes.ini"), "Это не каталог, а заметки.\n");
    // The plain text left by an interrupted save: a catalog, perhaps the only copy.
    writeFile(dir.path("films.pkb.tmp"), w("[Общие]\r\n[1]\r\nНазвание=Фильм\r\n"));
    std::string garbage;
    for (int i = 0; i < 300; ++i)
      garbage.push_back(static_cast<char>(i * 37 + 11));
    writeFile(dir.path("garbage.pkb"), garbage);
    ASSERT_EQ(::mkfifo(dir.path("fifo.pkb").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(dir.path("fifo.avi").c_str(), 0644), 0);
    fs::create_directory(dir.path("disc"));
    fs::copy_file(std::string(KESTROVA_TEST_DATA) + "/probe/dx50_ac3_23976fps.avi",
                  dir.path("disc/other.avi"));
    // A folder of odd entries with AVI names, and a link back to itself.
    fs::create_directory(dir.path("odd"));
    ASSERT_EQ(::mkfifo(dir.path("odd/pipe.avi").c_str(), 0644), 0);
    fs::create_directory_symlink("..", dir.path("odd/loop"));
    if (::mknod(dir.path("odd/zero.avi").c_str(), S_IFCHR | 0666, ::makedev(1, 5)) != 0)
      std::cerr << "no device node in odd/\n";
    // Device nodes of our own: a save that replaced one would replace only these.
    devices = ::mknod(dir.path("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 &&
              ::mknod(dir.path("zero").c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0 &&
              ::mknod(dir.path("null.txt").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
  }

  TempDir dir;
  bool devices = false;
};

TEST_P(CliBadInput, EndsWithAMessageAFailureAndNothingWritten) {
  const Case& c = GetParam();
  if (c.needsDevices && !devices)
    GTEST_SKIP() << "device nodes cannot be made here";
  const auto before = snapshot(dir.str());
  const CliRun run = runCliProcess(c.args, dir.path("work"), 10000);
  ASSERT_FALSE(run.timedOut) << "hung";
  EXPECT_TRUE(run.exited) << "crashed: " << run.err;
  if (c.mayFindNothing) {
    EXPECT_NE(run.out + run.err, "");
  } else {
    EXPECT_NE(run.status, 0) << run.out;
    EXPECT_NE(run.err, "");
  }
  EXPECT_EQ(snapshot(dir.str()), before) << run.err;
  std::cerr << "  " << run.err;
}

const std::string kAvi = "../movie.avi";
const std::string kCatalog = "../films.pkb";

std::vector<std::string> add(const std::string& catalog, const std::string& avi,
                             std::vector<std::string> more = {}) {
  std::vector<std::string> args{"add",       catalog,   "--disc", "Диск 2",
                                "--quality", "DVD Rip", "--type", "CD"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back(avi);
  return args;
}

std::vector<std::string> scan(const std::string& catalog, const std::string& folder,
                              const std::string& disc = "Диск 3") {
  return {"scan", catalog, folder, "--disc", disc, "--quality", "DVD Rip", "--type", "CD", "--yes"};
}

const Case kCases[] = {
    // The catalog is a folder.
    {"list of a folder", {"list", ".."}},
    {"list of the root folder", {"list", "/"}},
    {"sort of a folder", {"sort", ".."}},
    {"options set in a folder", {"options", "..", "SortCB=on"}},
    {"convert from a folder", {"convert", "..", "out.pkb"}},
    {"add to a folder", add("..", kAvi)},
    {"report of a folder", {"report", "..", "out.txt"}},
    {"a file named as a folder", {"sort", kCatalog + "/"}},
    // The catalog is not a catalog.
    {"list of notes", {"list", "../notes.ini"}},
    {"sort of notes", {"sort", "../notes.ini"}},
    {"options set in notes", {"options", "../notes.ini", "SortCB=on"}},
    {"add to notes", add("../notes.ini", kAvi)},
    {"report of notes", {"report", "../notes.ini", "out.txt"}},
    {"sort of garbage", {"sort", "../garbage.pkb"}},
    {"options set in garbage", {"options", "../garbage.pkb", "EasyGenCB=on"}},
    {"add to garbage", add("../garbage.pkb", kAvi)},
    {"report of garbage", {"report", "../garbage.pkb", "out.htm"}},
    // A film taken for a catalog ("Open with", a mistyped name) is neither read nor saved over.
    {"list of a film", {"list", kAvi}},
    {"add to a film", add(kAvi, kAvi)},
    {"sort of a film", {"sort", kAvi}},
    {"convert a film", {"convert", kAvi, "out.pkb"}},
    {"convert into a film", {"convert", kCatalog, kAvi}},
    {"convert into notes", {"convert", kCatalog, "../notes.ini"}},
    // A report never replaces a catalog, whatever its name.
    {"report over the catalog", {"report", kCatalog, kCatalog, "--txt"}},
    {"report over a staging file", {"report", kCatalog, "../films.pkb.tmp", "--txt"}},
    // The catalog is a FIFO or a device.
    {"list of a FIFO", {"list", "../fifo.pkb"}},
    {"sort of a FIFO", {"sort", "../fifo.pkb"}},
    {"add to a FIFO", add("../fifo.pkb", kAvi)},
    {"convert from a FIFO", {"convert", "../fifo.pkb", "out.pkb"}},
    {"report of a FIFO", {"report", "../fifo.pkb", "out.txt"}},
    {"list of /dev/zero", {"list", "/dev/zero"}},
    {"list of /dev/null", {"list", "/dev/null"}},
    {"sort of a null device", {"sort", "../null"}, true},
    {"options set in a zero device", {"options", "../zero", "SortCB=on"}, true},
    {"add to a null device", add("../null", kAvi), true},
    // The AVI file is a FIFO, a device or a folder.
    {"probe of a FIFO", {"probe", "../fifo.avi"}},
    {"probe of /dev/zero", {"probe", "/dev/zero"}},
    {"probe of /dev/null", {"probe", "/dev/null"}},
    {"probe of a folder", {"probe", ".."}},
    {"add of a FIFO", add(kCatalog, "../fifo.avi")},
    {"add of /dev/zero", add(kCatalog, "/dev/zero")},
    {"add of /dev/null", add(kCatalog, "/dev/null")},
    {"add of a folder", add(kCatalog, "..")},
    // The output is a folder, a FIFO or a device.
    {"convert into a folder", {"convert", kCatalog, "../sub"}},
    {"convert into a FIFO", {"convert", kCatalog, "../fifo.pkb"}},
    {"convert into a null device", {"convert", kCatalog, "../null"}, true},
    {"report into a folder", {"report", kCatalog, "../reports.txt"}},
    {"report into a FIFO", {"report", kCatalog, "../fifo.avi", "--txt"}},
    {"report into a null device", {"report", kCatalog, "../null.txt"}, true},
    // Names with line breaks, other control characters or invalid UTF-8.
    {"a disc name with a line break",
     {"add", kCatalog, "--disc", "Диск\n2", "--quality", "DVD", kAvi}},
    {"a title with a tab", add(kCatalog, kAvi, {"--title", "Фильм\t2"})},
    {"a quality with a carriage return",
     {"add", kCatalog, "--disc", "Диск 2", "--quality", "DVD\r", kAvi}},
    {"a new catalog named with a line break", add("../new\nfilms.pkb", kAvi)},
    {"a conversion target named with a line break", {"convert", kCatalog, "../out\n.pkb"}},
    {"a report named with a line break", {"report", kCatalog, "../out\n.txt"}},
    {"an AVI path with a line break", add(kCatalog, "../movie\n.avi")},
    {"a disc name in Latin-1",
     {"add", kCatalog, "--disc", "Disque \xe9t\xe9", "--quality", "DVD", kAvi}},
    {"a quality cut inside a character",
     {"add", kCatalog, "--disc", "D", "--quality", "\xd0", kAvi}},
    {"a missing catalog named in Latin-1", {"list", "../caf\xe9.pkb"}},
    {"a missing AVI named in Latin-1", {"probe", "../caf\xe9.avi"}},
    {"a catalog named ..", {"sort", "../sub/.."}},
    {"a missing catalog", {"sort", "../missing.pkb"}},
    {"a missing AVI", add(kCatalog, "../missing.avi")},
    // A whole disc: the catalog and the folder of the same kinds.
    {"scan into a folder", scan("..", "../odd")},
    {"scan into a FIFO", scan("../fifo.pkb", "../odd")},
    {"scan into notes", scan("../notes.ini", "../odd")},
    {"scan into a null device", scan("../null", "../odd"), true},
    {"scan of a file", scan(kCatalog, kAvi)},
    {"scan of a FIFO", scan(kCatalog, "../fifo.avi")},
    {"scan of /dev/zero", scan(kCatalog, "/dev/zero")},
    {"scan of a missing folder", scan(kCatalog, "../missing")},
    {"scan of FIFOs, devices and a link loop", scan(kCatalog, "../odd"), false, true},
    {"scan with a line break in the disc name", scan(kCatalog, "../odd", "Диск\n3")},
    // Searches.
    {"find in a folder", {"find", "..", "Фильм"}},
    {"find in a FIFO", {"find", "../fifo.pkb", "Фильм"}},
    {"find in /dev/zero", {"find", "/dev/zero", "Фильм"}},
    {"find in notes", {"find", "../notes.ini", "Фильм"}},
    {"find of a text with a line break", {"find", kCatalog, "Фи\nльм"}},
};

// The same commands with sound input go through, so the cases above fail for their own
// fault and not for a mistake in how they are written.
TEST_F(CliBadInput, TheCommandsWithSoundInputSucceed) {
  const std::vector<std::vector<std::string>> sound = {
      add(kCatalog, kAvi),
      {"sort", kCatalog},
      {"options", kCatalog, "SortCB=on"},
      {"convert", kCatalog, "copy.pkb"},
      {"report", kCatalog, "out.txt"},
      {"probe", kAvi},
      {"find", kCatalog, "Фильм"},
      scan(kCatalog, "../disc"),
  };
  for (const auto& args : sound) {
    const CliRun run = runCliProcess(args, dir.path("work"), 10000);
    EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
  }
  EXPECT_TRUE(fs::is_regular_file(dir.path("work/copy.pkb")));
}

INSTANTIATE_TEST_SUITE_P(Fronts, CliBadInput, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// A save into a read-only file system (a tmpfs mounted read-only in a mount namespace of
// its own, which stops root too): "--yes" has no file name to answer the offer to save
// elsewhere with, so the offer is not made and the command fails naming the folder.
// Skipped where mounting is not allowed.
TEST(CliReadOnlyFolder, ASaveThatFailsWithYesIsAnErrorNamingTheFolder) {
  constexpr int kNoMount = 77;
  TempDir dir;
  const std::string folder = dir.path("read-only");
  fs::create_directory(folder);
  const ChildEnd end = runInChild([&]() -> int {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=1m") != 0) {
      return kNoMount;
    }
    const CliRun r =
        runCliProcess({"add", "--yes", "--disc", "D", "--quality", "TS", "--type", "CD",
                       folder + "/films.pkb", KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi"},
                      dir.str());
    const bool named =
        r.err.find("Каталог нельзя сохранить в папку «" + folder + "»") != std::string::npos;
    const bool offered = r.err.find("другой файл") != std::string::npos;
    if (!r.exited || r.status != 1 || !named || offered) {
      std::cerr << "status " << r.status << ", stderr:\n" << r.err;
      return 1;
    }
    return 0;
  });
  if (end.exited && end.code == kNoMount)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
}

}  // namespace
}  // namespace kestrova::test

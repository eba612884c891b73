/*
 * Checks how a report reaches the disk: the default extension given to a typed path, and the
 * replacement of the target file. The write tests share a temporary folder and look at its full
 * list of names after the write, so a leftover working file fails them just as wrong content does.
 * Failures must arrive as StoreError with the earlier contents intact.
 */
#include "reports/report_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "store/atomic_file.h"
#include "temp_dir.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

TEST(ReportFile, DefaultExtensionOnlyWhenTheLastComponentHasNoDot) {
  struct Case {
    const char* path;
    const char* ext;
    const char* expected;
  };
  // A dot anywhere in the last component counts, even a leading or trailing one, so ".hidden" and
  // "archive." stay as typed. Dots in folder names do not count: "/home/u.d/list" becomes
  // "/home/u.d/list.htm".
  const Case cases[] = {
      {"list", ".txt", "list.txt"},
      {"/home/u/list", ".txt", "/home/u/list.txt"},
      {"/home/u/list.htm", ".txt", "/home/u/list.htm"},
      {"/home/u/page.txt", ".htm", "/home/u/page.txt"},
      {"/home/u/page.TXT", ".htm", "/home/u/page.TXT"},
      {"/home/u/archive.", ".txt", "/home/u/archive."},
      {"/home/u/.hidden", ".txt", "/home/u/.hidden"},
      {"/home/u.d/list", ".htm", "/home/u.d/list.htm"},
      {"./list", ".htm", "./list.htm"},
      {"../a.b/c", ".txt", "../a.b/c.txt"},
      {"a.tar.gz", ".txt", "a.tar.gz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withDefaultExtension(c.path, c.ext), c.expected) << c.path;
  }
}

class ReportFileWrite : public ::testing::Test {
 protected:
  std::vector<std::string> entries() const {
    const auto names = dir_.names();
    return {names.begin(), names.end()};
  }

  test::TempDir dir_;
};

TEST_F(ReportFileWrite, ReplacesAnExistingFileWithoutAQuestion) {
  const std::string path = dir_.path("list.txt");
  writeReportFile(path, "old and longer\r\n");
  writeReportFile(path, "new\r\n");
  EXPECT_EQ(readWholeFile(path), "new\r\n");
  // Empty content is a valid report: the file must be there with zero length.
  writeReportFile(path, "");
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_EQ(entries(), std::vector<std::string>{"list.txt"});
}

TEST_F(ReportFileWrite, MissingFolderOrAFolderInTheWayFailsWithoutLeavingFiles) {
  EXPECT_THROW(writeReportFile(dir_.path("missing/list.txt"), "x"), StoreError);

  fs::create_directory(dir_.path("list.htm"));
  // Caught by hand because the message is checked too: it has to name the path that failed.
  try {
    writeReportFile(dir_.path("list.htm"), "x");
    ADD_FAILURE() << "writing over a folder succeeded";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("list.htm"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(dir_.path("list.htm")));
  EXPECT_EQ(entries(), std::vector<std::string>{"list.htm"});
}

// A write cut short, as on a full disk: the file size limit makes write() fail part way.
TEST_F(ReportFileWrite, AWriteCutShortLeavesTheEarlierReportWhole) {
  const std::string path = dir_.path("list.txt");
  writeReportFile(path, "good report\r\n");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets write() return an error that the code
  // under test can report.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again without privileges. 4096 is
  // below the 100000 bytes written, which makes the write fail.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept in a flag and checked after the limit and the handler are restored, since
  // both apply to the whole test process.
  bool threw = false;
  try {
    writeReportFile(path, std::string(100000, 'x'));
  } catch (const StoreError&) {
    threw = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_TRUE(threw);
  EXPECT_EQ(readWholeFile(path), "good report\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"list.txt"});
}

}  // namespace
}  // namespace kestrova

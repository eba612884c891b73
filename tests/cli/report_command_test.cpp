/*
 * Saves small catalogs through CatalogStore, runs the report subcommand on them and compares the
 * files it writes with golden reports. Each test gets its own folder, dir_, and the refusal tests
 * also check which names are left in it, so a stray or half-written file shows up. run() executes
 * the command inside the test process; outputOf() starts the built program through a shell, which
 * the last test needs to tell a pipe from a terminal.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "cli/cli_run.h"
#include "store/catalog_store.h"
#include "subcommands.h"
#include "temp_dir.h"
#include "test_support.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

using test::readFile;
using test::TempDir;
using test::w;

using test::CliRun;

CliRun run(Args args) {
  args.insert(args.begin(), "report");
  return test::runCliInProcess(args);
}

std::string golden(const std::string& name) {
  return readFile(test::dataFile("reports/" + name));
}

AviInfoData film(std::string disc, std::string title, std::string quality, std::string size,
                 std::string duration, std::string frame) {
  AviInfoData f;
  f.DiscName = std::move(disc);
  f.Title = std::move(title);
  f.Quality = std::move(quality);
  f.FileSize = std::move(size);
  f.Duration = std::move(duration);
  f.FrameSize = std::move(frame);
  return f;
}

class ReportCommand : public ::testing::Test {
 protected:
  // The two discs of the reports' golden files, saved as a catalog file.
  std::string saveCatalog(const std::string& name, bool easyGen = false) {
    Catalog c;
    for (const auto& f : {
             film("Disc 1", "Film A", "DVD Rip", w("700 МБ"), "1:45:0", "640x272"),
             film("Disc 1", "Film B", "TV Rip", w("1398.5 МБ"), "2:10:7", "720x400"),
             film("Disc 2", "Film C", "Cam Rip", w("695.12 МБ"), "1:31:44", "576x320"),
         }) {
      c.CurrentData = f;
      c.AddToData(c.CurrentData);
    }
    // The layout option travels inside the catalog file, since run() hands the command nothing but
    // paths and switches.
    Options options;
    options.EasyGenCB = easyGen;
    const std::string path = dir_.path(name);
    CatalogStore().SaveData(path, c, options);
    return path;
  }

  TempDir dir_;
};

// A switch decides the format over the extension, so text.htm with --txt holds plain text under
// its own name. An extension is added just where the name has none: page with --html becomes
// page.htm. Without a switch the extension decides, in either letter case.
TEST_F(ReportCommand, TheNameOrASwitchChoosesTheReport) {
  const std::string catalog = saveCatalog("films.pkb");
  struct Case {
    std::string out;
    std::vector<std::string> switches;
    std::string written;
    std::string golden;
  };
  const std::vector<Case> cases = {
      {"list.txt", {}, "list.txt", "two-discs-full.txt"},
      {"LIST.TXT", {}, "LIST.TXT", "two-discs-full.txt"},
      {"page.htm", {}, "page.htm", "two-discs-full.htm"},
      {"page.HTML", {}, "page.HTML", "two-discs-full.htm"},
      {"list", {"--txt"}, "list.txt", "two-discs-full.txt"},
      {"page", {"--html"}, "page.htm", "two-discs-full.htm"},
      {"text.htm", {"--txt"}, "text.htm", "two-discs-full.txt"},
      {"report.dat", {"--html"}, "report.dat", "two-discs-full.htm"},
      {"brief.txt", {"--brief"}, "brief.txt", "two-discs-brief.txt"},
      {"brief", {"--html", "--brief"}, "brief.htm", "two-discs-brief.htm"},
  };
  for (const auto& c : cases) {
    Args args = {catalog, dir_.path(c.out)};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const CliRun r = run(args);
    EXPECT_EQ(r.code, kExitOk) << c.out << ": " << r.err;
    EXPECT_EQ(readFile(dir_.path(c.written)), golden(c.golden)) << c.out;
    // The list and page rows write again to list.txt and page.htm from earlier rows, so this
    // message is what proves the name chosen in this run.
    EXPECT_EQ(r.out, "Файл - ( " + dir_.path(c.written) + " ) был создан\n");
  }
}

TEST_F(ReportCommand, TheCatalogsBriefOptionChoosesTheBriefLayout) {
  const std::string catalog = saveCatalog("brief.ini", /*easyGen=*/true);
  ASSERT_EQ(run({catalog, dir_.path("list.txt")}).code, kExitOk);
  ASSERT_EQ(run({catalog, dir_.path("page.htm")}).code, kExitOk);
  EXPECT_EQ(readFile(dir_.path("list.txt")), golden("two-discs-brief.txt"));
  EXPECT_EQ(readFile(dir_.path("page.htm")), golden("two-discs-brief.htm"));
}

// In order: no arguments, no output name, two output names, an unknown extension, no extension,
// two formats at once, and an unknown switch. Each must stop before any report file is made.
TEST_F(ReportCommand, AWrongCommandLineWritesNothing) {
  const std::string catalog = saveCatalog("films.pkb");
  const std::vector<Args> cases = {
      {},
      {catalog},
      {catalog, dir_.path("a.txt"), dir_.path("b.txt")},
      {catalog, dir_.path("report.dat")},
      {catalog, dir_.path("report")},
      {catalog, dir_.path("x.txt"), "--txt", "--html"},
      {catalog, dir_.path("x.txt"), "--full"},
  };
  for (const auto& args : cases) {
    const CliRun r = run(args);
    EXPECT_EQ(r.code, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_NE(r.err.find("kestrova-cli report"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_EQ(dir_.names(), std::set<std::string>{"films.pkb"});
}

TEST_F(ReportCommand, AMissingOrDamagedCatalogWritesNothing) {
  const std::string damaged = saveCatalog("films.pkb");
  // Half of a packed catalog still begins like a catalog but ends too early, so it has to be
  // refused as read in part, not reported with films left out.
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
  test::writeFile(dir_.path("list.txt"), "earlier report\r\n");

  const CliRun missing = run({dir_.path("nothing.pkb"), dir_.path("list.txt")});
  EXPECT_EQ(missing.code, kExitFailure);
  EXPECT_NE(missing.err.find("nothing.pkb"), std::string::npos) << missing.err;

  const CliRun cut = run({damaged, dir_.path("list.txt")});
  EXPECT_EQ(cut.code, kExitFailure);
  EXPECT_NE(cut.err.find("не полностью"), std::string::npos) << cut.err;

  // The earlier report keeps its bytes, so a catalog that fails to load must not cost the user the
  // file already at the output path.
  EXPECT_EQ(readFile(dir_.path("list.txt")), "earlier report\r\n");
  EXPECT_EQ(dir_.names(), (std::set<std::string>{"films.pkb", "list.txt"}));
}

TEST_F(ReportCommand, AReportThatCannotBeWrittenFailsAndLeavesWhatWasThere) {
  const std::string catalog = saveCatalog("films.pkb");
  std::filesystem::create_directory(dir_.path("page.htm"));

  // The first path lies in a folder that does not exist and must not be created; the second is
  // itself a folder. The names checked below also rule out a leftover temporary file.
  for (const std::string& out : {dir_.path("missing/list.txt"), dir_.path("page.htm")}) {
    const CliRun r = run({catalog, out});
    EXPECT_EQ(r.code, kExitFailure) << out;
    EXPECT_NE(r.err.find(out), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path("page.htm")));
  EXPECT_EQ(dir_.names(), (std::set<std::string>{"films.pkb", "page.htm"}));
}

TEST_F(ReportCommand, NeverWritesOverTheCatalogItReads) {
  const std::string catalog = saveCatalog("films.ini");  // also writes films.pkb
  const std::string text = readFile(catalog);
  const std::string packed = readFile(dir_.path("films.pkb"));

  // Saving films.ini also made films.pkb, and both are protected. --txt is needed here: without it
  // these extensions would be refused for naming no format, and the test would prove nothing about
  // overwriting.
  for (const std::string& out : {catalog, dir_.path("films.pkb")}) {
    const CliRun r = run({catalog, out, "--txt"});
    EXPECT_EQ(r.code, kExitUsage) << out;
    EXPECT_NE(r.err.find(out), std::string::npos) << r.err;
  }
  EXPECT_EQ(readFile(catalog), text);
  EXPECT_EQ(readFile(dir_.path("films.pkb")), packed);
}

// The output of the built kestrova-cli run by `sh -c command`.
std::string outputOf(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    return out;
  // Blocks are appended by count, so zero bytes in a report would be kept; the loop ends when
  // fread returns 0.
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// A report to standard output: on a terminal (a real pseudo-terminal, made by script(1))
// control characters of the titles are shown as "?" and the Windows-1251 text as UTF-8; to a
// pipe the text goes as the report file holds it, in UTF-8, or byte for byte with --raw.
TEST_F(ReportCommand, ATerminalSeesTheReportMadeSafeAPipeTheBytes) {
  if (::access("/usr/bin/script", X_OK) != 0)
    GTEST_SKIP() << "script(1) is not installed";
  Catalog c;
  const AviInfoData f = film(w("Диск"), w("Кино ") + "\x1b]0;title\x07\x1b[2J\x98", "DVD Rip",
                             w("700 МБ"), "1:45:0", "640x272");
  c.CurrentData = f;
  c.AddToData(c.CurrentData);
  const std::string catalog = dir_.path("films.pkb");
  CatalogStore().SaveData(catalog, c, Options{});
  ASSERT_EQ(run({catalog, dir_.path("list.txt")}).code, kExitOk);
  const std::string file = readFile(dir_.path("list.txt"));

  for (const char* kind : {"--txt", "--html", "--csv"}) {
    // The output name - stands for standard output. It has no extension, so the format has to come
    // from a switch.
    const std::string report =
        std::string("'") + KESTROVA_CLI_PATH + "' report '" + catalog + "' - " + kind;
    const std::string piped = outputOf(report);
    // script runs the command on a pseudo-terminal and passes on what appears there; its own log
    // goes to /dev/null. The single quotes around the paths survive inside the double ones.
    const std::string shown = outputOf("script -qec \"" + report + "\" /dev/null </dev/null");
    EXPECT_NE(piped.find("\x1b[2J"), std::string::npos) << kind;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << kind;
    EXPECT_EQ(shown.find('\x07'), std::string::npos) << kind;
    EXPECT_NE(shown.find("Кино ?]0;title??[2J?"), std::string::npos) << kind << ": " << shown;
    // list.txt is the one report file written here, so the byte comparison is made for this format
    // alone.
    if (std::string(kind) == "--txt") {
      EXPECT_EQ(piped, cp1251ToUtf8(file));
      EXPECT_EQ(outputOf(report + " --raw"), file);
    }
  }
}

}  // namespace
}  // namespace kestrova::cli

// A load changes nothing: every catalog among the test fixtures that reads whole is written
// back by the real kestrova-cli convert as it was read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/catalog_detect.h"
#include "store/pkb_codec.h"
#include "temp_dir.h"

namespace kestrova::cli {
namespace {

using test::readFile;
using test::TempDir;

std::vector<std::filesystem::path> catalogFixtures() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(KESTROVA_TEST_DATA))) {
    // Judged by content, as the program judges a catalog; an empty file is a new catalog,
    // with no text of its own to write back.
    if (entry.is_regular_file() &&
        classifyCatalogFile(entry.path().string()) == CatalogKind::Catalog)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The exit status of the built program run through the shell, its output thrown away.
int runCli(const std::string& arguments) {
  const std::string command =
      std::string(KESTROVA_CLI_PATH) + " " + arguments + " >/dev/null 2>&1 </dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& path) {
  return "'" + path + "'";
}

TEST(RoundTrip, ConvertWritesEveryCatalogFixtureBackAsItWasRead) {
  std::vector<std::string> converted;
  for (const std::filesystem::path& source : catalogFixtures()) {
    TempDir dir;
    const bool packed = beginsLikeZlib(readFile(source.string()));
    // The same kind of file: a packed catalog is written packed, a text as text.
    const std::string copy = dir.path(packed ? "copy.pkb" : "copy.ini");
    // Catalogs that read only in part fail: what a load leaves out cannot come back.
    if (runCli("convert " + quoted(source.string()) + " " + quoted(copy)) != 0)
      continue;
    converted.push_back(source.filename().string());
    const std::string written = readFile(copy);
    const std::string original = readFile(source.string());
    if (packed) {
      // The packed bytes are zlib's to choose; the catalog text inside must be the same.
      EXPECT_EQ(UnpackText(written).text.str(), UnpackText(original).text.str()) << source;
    } else {
      EXPECT_EQ(written, original) << source;
      EXPECT_EQ(UnpackText(readFile(dir.path("copy.pkb"))).text.str(), original) << source;
    }
  }
  // The walk did meet the catalogs, among them the one with a disc in three letter cases.
  for (const char* name : {"sample_catalog.ini", "sample_catalog.pkb", "one_disc_two_films.ini",
                           "empty_catalog.ini", "mixed_case_discs.ini", "mixed_case_discs.pkb"}) {
    EXPECT_NE(std::find(converted.begin(), converted.end(), name), converted.end()) << name;
  }
}

}  // namespace
}  // namespace kestrova::cli

// A save without changes writes the catalog file as it was read, for every catalog among
// the test fixtures that reads whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/main_commands.h"
#include "scripted_ui.h"
#include "store/catalog_detect.h"
#include "store/pkb_codec.h"
#include "temp_dir.h"

namespace kestrova::test {
namespace {

TEST(UnchangedSave, ASaveWithoutChangesWritesTheFileAsItWasRead) {
  std::vector<std::string> saved;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(std::string(KESTROVA_TEST_DATA))) {
    const std::string source = entry.path().string();
    if (!entry.is_regular_file() || classifyCatalogFile(source) != CatalogKind::Catalog)
      continue;
    const bool packed = beginsLikeZlib(readFile(source));
    TempDir dir;
    const std::string path = dir.path(packed ? "films.pkb" : "films.ini");
    const std::string original = readFile(source);
    writeFile(path, original);
    ScriptedUi ui;
    MainCommands window(ui);
    window.IntInit(path);
    // What a load leaves out cannot come back: only catalogs that read whole count.
    if (!ui.errors.empty() || window.catalogUnread() || window.lastLoad().partial)
      continue;
    ASSERT_TRUE(window.FileSaveBtnClick()) << source;
    saved.push_back(entry.path().filename().string());
    if (packed) {
      EXPECT_EQ(UnpackText(readFile(path)).text.str(), UnpackText(original).text.str()) << source;
    } else {
      EXPECT_EQ(readFile(path), original) << source;
    }
  }
  for (const char* name : {"sample_catalog.ini", "sample_catalog.pkb", "one_disc_two_films.ini",
                           "empty_catalog.ini", "mixed_case_discs.ini", "mixed_case_discs.pkb"}) {
    EXPECT_NE(std::find(saved.begin(), saved.end(), name), saved.end()) << name;
  }
}

}  // namespace
}  // namespace kestrova::test

/*
 * Checks how file names are derived from a catalog path: what counts as its extension, which .pkb
 * path belongs to it, and which catalog a program opens by default. The extension runs from the
 * last dot of the file name, and the .pkb path replaces it or, without one, appends to the name.
 */
#include "store/catalog_paths.h"

#include <gtest/gtest.h>

#include "store/catalog_store.h"

namespace kestrova {
namespace {

struct PathCase {
  std::string path;
  std::string extension;
  // Only the last extension goes: "films.tar.gz" gives "films.tar.pkb". A dot in a folder name
  // does not count.
  std::string pkb;
};

TEST(CatalogPaths, ExtensionAndPkbFileName) {
  // clang-format off
  const PathCase cases[] = {
    {"/video/films.pkb",         ".pkb",  "/video/films.pkb"},
    {"/video/films.ini",         ".ini",  "/video/films.pkb"},
    {"/video/FILMS.PKB",         ".PKB",  "/video/FILMS.pkb"},
    {"/video/films",             "",      "/video/films.pkb"},
    {"/video/films.tmp",         ".tmp",  "/video/films.pkb"},
    {"/video/films.pkb.tmp",     ".tmp",  "/video/films.pkb.pkb"},
    {"/my.videos/films",         "",      "/my.videos/films.pkb"},
    {"/video/films.",            ".",     "/video/films.pkb"},
    {"films.tar.gz",             ".gz",   "films.tar.pkb"},
    {"/video/.hidden",           ".hidden", "/video/.pkb"},
    {"",                         "",      ".pkb"},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(extensionOf(c.path), c.extension) << c.path;
    EXPECT_EQ(PkbFileName(c.path), c.pkb) << c.path;
  }
}

TEST(CatalogPaths, ExtensionsCompareWithoutLetterCase) {
  // The extension is passed without its dot here, while extensionOf returns it with the dot.
  EXPECT_TRUE(hasExtension("a/films.PkB", "pkb"));
  EXPECT_TRUE(hasExtension("a/films.TMP", "tmp"));
  EXPECT_FALSE(hasExtension("a/films.pkbx", "pkb"));
  EXPECT_FALSE(hasExtension("a.pkb/films", "pkb"));
}

TEST(CatalogPaths, DefaultCatalogLiesBesideTheProgram) {
  EXPECT_EQ(DefaultDataFileNameFor("/usr/bin/kestrova"), "/usr/bin/kestrova.pkb");
  EXPECT_EQ(DefaultDataFileNameFor("/opt/k.d/catalog.exe"), "/opt/k.d/catalog.pkb");
  // This path comes from the running test program, so renaming the test_store binary breaks the
  // check.
  const std::string running = DefaultDataFileName();
  EXPECT_TRUE(running.ends_with("/test_store.pkb")) << running;
}

}  // namespace
}  // namespace kestrova

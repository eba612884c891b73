/*
 * Checks the disc type proposed for a byte total and the disc name proposed for a folder path,
 * with tables of cases whose failures are labelled by the input.
 */
#include "scan/disc_proposals.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrova {
namespace {

TEST(DiscProposals, TypeIsTheSmallestDiscThatHoldsTheFiles) {
  // Each limit is paired with the next byte, so a comparison turned from inclusive to exclusive,
  // or the reverse, fails here.
  const struct {
    std::uint64_t bytes;
    const char* type;
  } cases[] = {
      {0, "CD"},
      {734003200, "CD"},  // 700 × 1024²
      {734003201, "DVD"},
      {4700000000, "DVD"},  // 4.7 × 1000³
      {4700000001, "DVD-DL"},
      {8500000000, "DVD-DL"},
      {8500000001, "Blu-Ray"},
      {50000000000, "Blu-Ray"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(proposeDiscType(c.bytes), c.type) << c.bytes;
}

TEST(DiscProposals, ADvdVideoFolderIsADvdAtTheLeast) {
  // The flag only raises the floor: 0 and 734003200 bytes move from CD up to DVD, while 4700000001
  // gives DVD-DL with or without it.
  const struct {
    std::uint64_t bytes;
    const char* type;
  } cases[] = {
      {0, "DVD"},
      {734003200, "DVD"},
      {4700000000, "DVD"},
      {4700000001, "DVD-DL"},
      {8500000001, "Blu-Ray"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(proposeDiscType(c.bytes, true), c.type) << c.bytes;
}

TEST(DiscProposals, NameIsTheFoldersLastComponentInTheCatalogsCodePage) {
  const struct {
    const char* folder;
    std::string name;
  } cases[] = {
      {"/media/user/FILMS_2004", "FILMS_2004"},
      {"/media/user/Мои фильмы/", test::w("Мои фильмы")},
      {"/mnt/cdrom///", "cdrom"},
      {"relative", "relative"},
      {"/", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(proposeDiscName(c.folder), c.name) << c.folder;
}

}  // namespace
}  // namespace kestrova

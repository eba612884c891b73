#include "probe/probe_title.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

TEST(TitleFromPath, NameWithoutFolderAndLastExtension) {
  struct Case {
    std::string path;
    std::string title;
  } cases[] = {
      {"/films/movie.part1.avi", "movie.part1"},
      {"movie.avi", "movie"},
      {"/films/noextension", "noextension"},
      {"/films/.avi", ""},
      {"/films.old/movie", "movie"},  // a dot in the folder is no extension
      {"/films/", ""},
      {"/фильмы/Матрица.avi", w("Матрица")},
      {"/films/日本.avi", "??"},  // not in Windows-1251
      {"/films/a\xFF"
       "b.avi",
       "a?b"},                      // not UTF-8
      {"/films/a\\b.avi", "a\\b"},  // "\" is an ordinary character here
  };
  for (const auto& c : cases)
    EXPECT_EQ(titleFromPath(c.path), c.title) << c.path;
}

TEST(TitleFromPath, ControlCharactersBecomeQuestionMarks) {
  // A line break in a file name must not reach the catalog file's lines.
  EXPECT_EQ(titleFromPath("/films/a\nb\r[1]\x7F.avi"), "a?b?[1]?");
  EXPECT_EQ(titleFromPath(std::string("/films/a\0b\tc\x1F.avi", 17)), "a?b?c?");
}

}  // namespace
}  // namespace kestrova

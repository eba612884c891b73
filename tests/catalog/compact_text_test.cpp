/*
 * Checks that CompactText behaves as a string that owns its bytes, whether the text is short
 * enough to be kept inline or not. One list of sample texts feeds the tests of reading, copying,
 * moving and self-assignment, so they meet the same awkward lengths and bytes. Comparison and
 * joining are checked apart on short literals.
 */
#include "catalog/compact_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrova {
namespace {

// Texts on both sides of the inline limit, with zero bytes and Windows-1251 letters.
std::vector<std::string> samples() {
  return {"",
          "X",
          "XVID",
          std::string("a\0b", 3),
          std::string(14, 'a'),
          std::string(15, 'b'),
          std::string(16, 'c'),
          "\xCA\xE8\xED\xEE \xE8 \xE4\xE2\xE0 \xE1\xE5\xE3\xE5\xEC\xE0",
          std::string(100000, 'z')};
}

TEST(CompactText, HoldsEveryTextWithAZeroAfterIt) {
  for (const std::string& s : samples()) {
    SCOPED_TRACE(s.size());
    const CompactText t(s);
    EXPECT_EQ(t.size(), s.size());
    EXPECT_EQ(t.empty(), s.empty());
    EXPECT_EQ(std::string(t), s);
    EXPECT_EQ(t.view(), s);
    // The zero is looked for at size(), not at the first zero byte, since one sample has a zero
    // inside it.
    EXPECT_EQ(t.c_str()[s.size()], '\0');
  }
}

TEST(CompactText, CopiesMovesAndAssignmentsKeepEachTextItsOwn) {
  for (const std::string& a : samples()) {
    // Pairing the samples with themselves makes assignments cross the inline limit both ways,
    // short over long and long over short.
    for (const std::string& b : samples()) {
      CompactText x(a);
      CompactText y(b);
      CompactText copy(x);
      y = x;
      EXPECT_EQ(y, a);
      x = b;  // the copies do not share the old bytes
      EXPECT_EQ(copy, a);
      EXPECT_EQ(y, a);
      CompactText moved(std::move(y));
      EXPECT_EQ(moved, a);
      EXPECT_TRUE(y.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
      moved = std::move(x);
      EXPECT_EQ(moved, b);
    }
  }
}

TEST(CompactText, AssignsAndAppendsFromItsOwnBytes) {
  for (const std::string& s : samples()) {
    CompactText t(s);
    // The source lies inside the text being overwritten: "XVID" is assigned its own bytes from 2
    // on and must become "ID".
    t.assign(t.view().substr(t.size() / 2));
    EXPECT_EQ(t, s.substr(s.size() / 2));
    CompactText u(s);
    // Appending may need more room while the argument still points at the old bytes; 14 letters
    // become 28 here.
    u += u.view();
    EXPECT_EQ(u, s + s);
    u.clear();
    EXPECT_TRUE(u.empty());
    EXPECT_EQ(*u.c_str(), '\0');
  }
}

TEST(CompactText, ComparesAndJoinsLikeAString) {
  const CompactText a("Alien");
  EXPECT_TRUE(a == "Alien");
  EXPECT_TRUE(a == std::string("Alien"));
  EXPECT_TRUE(a != CompactText("Alien "));
  EXPECT_LT(a, CompactText("Blade"));
  // When one text is the start of the other, the longer is the greater.
  EXPECT_GT(CompactText(std::string(20, 'b')), CompactText(std::string(19, 'b')));
  EXPECT_EQ(a + " 2", "Alien 2");
  EXPECT_EQ("The " + a, "The Alien");
  std::string s = "x";
  s += a;
  EXPECT_EQ(s, "xAlien");
}

}  // namespace
}  // namespace kestrova

/*
 * Converts between Windows-1251 and UTF-8 both ways, and checks what becomes of text that has no
 * counterpart.
 */
#include "text/cp1251.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(Cp1251, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  // An int counter, since an 8-bit one would never reach 256.
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  const std::string utf8 = cp1251ToUtf8(all);
  EXPECT_TRUE(isValidUtf8(utf8));
  EXPECT_EQ(utf8ToCp1251(utf8), all);
}

TEST(Cp1251, KnownCharacters) {
  struct Case {
    std::string cp1251;
    std::string utf8;
  } cases[] = {
      {"\xC0\xFF", "Ая"},   {"\xA8\xB8", "Ёё"},
      {"\x98", "\xC2\x98"}, {std::string(1, '\0'), std::string(1, '\0')},
      {"\xB9", "№"},        {"\x88", "€"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp1251ToUtf8(c.cp1251), c.utf8);
    EXPECT_EQ(utf8ToCp1251(c.utf8), c.cp1251);
  }
}

TEST(Cp1251, MissingAndInvalidBecomeReplacement) {
  // One character gives one '?', though it takes three bytes.
  EXPECT_EQ(utf8ToCp1251("a日b"), "a?b");
  // The literal is split because \xFFb would read as a single escape.
  EXPECT_EQ(utf8ToCp1251("a\xFF"
                         "b"),
            "a?b");
  EXPECT_EQ(utf8ToCp1251("\xC0\x80"), "??");       // overlong zero
  EXPECT_EQ(utf8ToCp1251("\xED\xA0\x80"), "???");  // surrogate
  // A three-byte sequence without its last byte.
  EXPECT_FALSE(isValidUtf8("\xE2\x82"));
}

}  // namespace
}  // namespace kestrova

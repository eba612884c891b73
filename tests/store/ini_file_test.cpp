/*
 * Pins down how IniFile reads catalog text: line ends, trimming, comments, letter case, repeated
 * names and zero bytes. A table of small texts runs each rule through two paths, ReadString for
 * one key and findSection with valuesOf for several keys in one pass, and both must agree.
 * Separate tests cover what depends on a sequence of calls, such as reading sections in any order
 * or releasing the text of those already read, and the opening of a missing file.
 */
#include "store/ini_file.h"

#include <gtest/gtest.h>

#include <array>

#include "catalog/upper_case_rus.h"

#include "test_support.h"

namespace kestrova {
namespace {

using namespace std::string_literals;
using test::w;

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters and digits only.
struct Lookup {
  const char* name;
  // A std::string and not a C string, because some rows hold zero bytes; their literals need the s
  // suffix, or the text would end at the first zero.
  std::string text;
  std::string section;
  std::string key;
  std::string expected;  // "<none>" when the default must come back
};

class ReadingRules : public testing::TestWithParam<Lookup> {};

// When a section name repeats, the last section replaces the earlier one whole. With k=1 and j=1
// under [s] and then k=2 under [S], k reads as 2 and j is not found, although the first section
// had it.
TEST_P(ReadingRules, Answer) {
  const Lookup& c = GetParam();
  const IniFile ini(c.text);
  // ReadString takes names in any letter case and folds them itself; valuesOf below is handed keys
  // that are already in upper case.
  EXPECT_EQ(ini.ReadString(c.section, c.key, "<none>"), c.expected);
  // Several keys read in one pass give the same answer, wherever the key stands among them.
  const std::string folded = UpperCaseRus(c.key);
  for (std::size_t at = 0; at < 3; ++at) {
    SCOPED_TRACE(at);
    // The two filler keys occur in no row of the table, so only the slot at `at` can be filled.
    // The array holds views, so folded has to outlive it.
    std::array<std::string_view, 3> keys = {"OTHER", "ANOTHER", "THIRD"};
    keys[at] = folded;
    // The defaults go in beforehand, since valuesOf leaves a slot as it was when its key is
    // missing. The same holds when findSection finds no section, as in the MissingSection row.
    std::array<std::string_view, 3> values = {"<none>", "<none>", "<none>"};
    ini.valuesOf(ini.findSection(c.section), keys, values);
    EXPECT_EQ(values[at], c.expected);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ReadingRules, testing::Values(
  Lookup{"CrLf",               "[s]\r\nk=v\r\n",                     "s", "k", "v"},
  Lookup{"LoneLf",             "[s]\nk=v\nj=u\n",                    "s", "j", "u"},
  Lookup{"LoneCr",             "[s]\rk=v\rj=u\r",                    "s", "j", "u"},
  Lookup{"LastLineUnended",    "[s]\r\nk=v",                         "s", "k", "v"},
  Lookup{"CrCrLfIsTwoEnds",    "[s]\r\r\nk=v\r\n",                   "s", "k", "v"},
  Lookup{"ZeroEndsText",       "[s]\r\nk=v\r\n\0j=u\r\n"s, "s", "j", "<none>"},
  Lookup{"ZeroEndsValue",      "[s]\r\nk=ab\0cd\r\n"s, "s", "k", "ab"},
  Lookup{"TrimControlBytes",   "[s]\r\n \t\x01k \x1f= \x7fv\x20\x02\r\n", "s", "k", "\x7fv"},
  Lookup{"BlanksInsideKept",   "[s]\r\nk=a  b\r\n",                  "s", "k", "a  b"},
  Lookup{"SemicolonComment",   "[s]\r\n;k=v\r\n",                    "s", "k", "<none>"},
  Lookup{"IndentedComment",    "[s]\r\n  ;k=v\r\n",                  "s", "k", "<none>"},
  Lookup{"SemicolonInValue",   "[s]\r\nk=;v\r\n",                    "s", "k", ";v"},
  Lookup{"SectionNameTrimmed", "[ s ]\r\nk=v\r\n",                   "s", "k", "v"},
  Lookup{"SectionIndented",    "  [s]  \r\nk=v\r\n",                 "s", "k", "v"},
  Lookup{"EmptySectionName",   "[]\r\nk=v\r\n",                      "",  "k", "v"},
  Lookup{"BracketOnlyIsKey",   "[s]\r\n[=v\r\n",                     "s", "[", "v"},
  Lookup{"BeforeFirstSection", "k=v\r\n[s]\r\n",                     "s", "k", "<none>"},
  Lookup{"EqualsInValue",      "[s]\r\nk=a=b=\r\n",                  "s", "k", "a=b="},
  Lookup{"SpacesAroundEquals", "[s]\r\n k  =  v \r\n",               "s", "k", "v"},
  Lookup{"EmptyValue",         "[s]\r\nk=\r\n",                      "s", "k", ""},
  Lookup{"NoEqualsNeverKey",   "[s]\r\nk\r\n",                       "s", "k", "<none>"},
  Lookup{"LatinCaseFolded",    "[Sect]\r\nKey=Value\r\n",            "SECT", "kEY", "Value"},
  Lookup{"CyrillicFolded",     w("[Общие]\r\nСортировать=Да\r\n"),   w("ОБЩИЕ"), w("сортировать"), w("Да")},
  Lookup{"YoNotFolded",        w("[s]\r\nёлка=1\r\n"),               "s", w("Ёлка"), "<none>"},
  Lookup{"CyrillicEsIsNotC",   w("[1]\r\nБит/пиксель=24\r\n"),       "1", "\xC1\xE8\xF2/\xEF\xE8\xEA" "c\xE5\xEB\xFC", "<none>"},
  Lookup{"LastKeyWins",        "[s]\r\nk=1\r\nK=2\r\n",              "s", "k", "2"},
  Lookup{"LastSectionWins",    "[s]\r\nk=1\r\nj=1\r\n[S]\r\nk=2\r\n", "s", "k", "2"},
  Lookup{"SectionsNotMerged",  "[s]\r\nk=1\r\nj=1\r\n[S]\r\nk=2\r\n", "s", "j", "<none>"},
  Lookup{"OtherSectionKept",   "[s]\r\nk=1\r\n[t]\r\nk=3\r\n[s]\r\n", "t", "k", "3"},
  Lookup{"MissingSection",     "[s]\r\nk=1\r\n",                     "t", "k", "<none>"},
  Lookup{"LongLinesLf",        "[section one]\nfirst key = a long value, long enough\nsecond key=\tx\ty\t\n", "SECTION ONE", "SECOND KEY", "x\ty"},
  Lookup{"LongLinesCr",        "[section one]\rfirst key = a long value, long enough\rsecond key=0123456789abcdef\r", "section one", "second key", "0123456789abcdef"},
  Lookup{"LongCyrillicLines",  w("[Раздел с длинным именем]\r\nОчень длинный ключ=Значение ёЁ\r\n"), w("раздел с длинным именем"), w("очень длинный ключ"), w("Значение ёЁ")},
  Lookup{"HugeSectionNumber",  "[999999999]\nk=v\n[1]\nk=1\n",       "999999999", "k", "v"},
  Lookup{"LeadingZeroName",    "[007]\nk=v\n[7]\nk=7\n",             "007", "k", "v"},
  Lookup{"NumberNotZeroName",  "[007]\nk=v\n",                       "7",   "k", "<none>"},
  Lookup{"ValueCaseKept",      "[s]\r\nk=MiXeD\r\n",                 "s", "K", "MiXeD"}
), [](const testing::TestParamInfo<Lookup>& info) { return std::string(info.param.name); });
// clang-format on

TEST(IniFile, ReportsTextLostAfterAZeroByteButNotZeroPadding) {
  // The section header after the zero byte is real text that the reader will not see, so it is
  // reported.
  EXPECT_TRUE(IniFile("[s]\r\nk=v\0[1]\r\n"s).hasTextAfterZeroByte());
  // Zeros, line ends and blanks after the first zero byte count as padding, because nothing
  // readable is lost with them.
  EXPECT_FALSE(IniFile("[s]\r\nk=v\r\n\0\0\0\r\n "s).hasTextAfterZeroByte());
  EXPECT_FALSE(IniFile("[s]\r\nk=v\r\n").hasTextAfterZeroByte());
}

TEST(IniFile, SectionsCanBeReadInAnyOrderAndAgain) {
  // Section b has k twice under different letter case, so the later 3 wins. Reading b, then a,
  // then b again shows that a lookup does not use up the text before it.
  const IniFile ini("[a]\r\nk=1\r\n[b]\r\nk=2\r\nK=3\r\n[c]\r\n");
  EXPECT_EQ(ini.ReadString("b", "k"), "3");
  EXPECT_EQ(ini.ReadString("a", "K"), "1");
  EXPECT_EQ(ini.ReadString("B", "k"), "3");
  EXPECT_EQ(ini.ReadString("c", "k", "none"), "none");
  // The empty section c counts too.
  EXPECT_EQ(ini.sectionCount(), 3u);
}

// A loader that reads the numbered sections in order gives back the text behind it; what
// it may still ask for stays readable, whatever the order of the sections in the text.
TEST(IniFile, ReleasedTextIsOnlyThatOfSectionsNoLongerAskedFor) {
  const std::size_t big = std::size_t{3} << 20;  // several large pages a section
  // Each section gets its own letter, so a value read from the wrong place would differ even
  // though the lengths are equal.
  const auto body = [&](char c) { return "k=" + std::string(big, c) + "\r\n"; };
  IniFile ini("[s]\r\nk=settings\r\n[1]\r\n" + body('a') + "[4]\r\n" + body('d') + "[2]\r\n" +
              body('b') + "[3]\r\n" + body('c') + "[7]\r\n" + body('e'));
  // The bound is a section number and not a position: [4] stands before [2] in the text but must
  // survive, while [s], which has no number, goes together with [1].
  ini.releaseBelowNumber(2);  // [1] and [s] are done with; [4] comes first in the text
  EXPECT_EQ(ini.findSection("1"), -1);
  EXPECT_EQ(ini.findSection("s"), -1);
  // Index 0 was [s]. An index kept from before the release gives the default and not the text that
  // was let go.
  EXPECT_EQ(ini.valueOf(0, "K", "gone"), "gone");
  for (const auto& [name, c] : {std::pair{"4", 'd'}, {"2", 'b'}, {"3", 'c'}, {"7", 'e'}})
    EXPECT_EQ(ini.ReadString(name, "k"), std::string(big, c)) << name;

  // A later call can raise the bound. Sections 2, 3 and 4 are now below 5 and go, although they
  // were still readable a moment ago.
  ini.releaseBelowNumber(5);  // only [7] is left to ask for
  EXPECT_EQ(ini.findSection("4"), -1);
  EXPECT_EQ(ini.findSection("3"), -1);
  EXPECT_EQ(ini.ReadString("7", "k"), std::string(big, 'e'));
}

TEST(IniFile, OpenIniFileGivesNoneForAMissingFile) {
  // A missing file gives a null pointer and not an empty IniFile, so a caller has to test the
  // result before reading from it.
  EXPECT_EQ(OpenIniFile("/nonexistent/kestrova/catalog.ini"), nullptr);
}

}  // namespace
}  // namespace kestrova

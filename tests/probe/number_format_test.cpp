/*
 * Pins down the exact text that the number and duration formatters give, and the rounding behind
 * it, through tables of values and expected results. The rounding rules differ between the
 * functions: a half goes away from zero in formatHashPattern but to the even neighbour in
 * roundHalfEven and in the seconds of formatDuration, so 2.5 becomes 3 in the first and 2 in the
 * others.
 */
#include "probe/number_format.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(FormatHashPattern, TwoDecimalsRoundOnTheDecimalDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {700, "700"},
      {700.1, "700.1"},
      {700.104, "700.1"},
      {123.456, "123.46"},
      {0.5, ".5"},  // no leading zero
      {0.125, ".13"},
      {1.005, "1.01"},  // the double lies just below 1.005
      {2.675, "2.68"},  // likewise
      {0.005, ".01"},
      {0.004999, ""},  // rounds to 0: no digits, no sign
      {-0.004, ""},
      {0, ""},
      {0.999, "1"},
      {99.995, "100"},
      {-1.5, "-1.5"},
      {-700.126, "-700.13"},
      {1e20, "100000000000000000000"},
      {0.013927459716796875, ".01"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatHashPattern(c.value, 2, '.'), c.text) << c.value;
}

TEST(FormatHashPattern, WholeNumbersRoundHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {127.5, "128"},   {128, "128"},      {0.5, "1"},  {2.5, "3"},
      {0.49, ""},       {0, ""},           {-0.4, ""},  {-0.5, "-1"},
      {-127.5, "-128"}, {799.0676, "799"}, {0.112, ""}, {-2147483648.0, "-2147483648"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatHashPattern(c.value, 0, '.'), c.text) << c.value;
}

TEST(FormatHashPattern, UsesTheGivenSeparator) {
  EXPECT_EQ(formatHashPattern(700.5, 2, ','), "700,5");
  EXPECT_EQ(formatHashPattern(0.25, 2, ','), ",25");
}

// Plain notation holds from 0.00001 up to just below 1E+15. Outside that range one digit stands
// before the separator, and a positive exponent carries its plus sign.
TEST(FormatGeneral, ShortestFormUpToFifteenDigits) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.183609272875817, "0.183609272875817"},
      {0.2, "0.2"},
      {1.5, "1.5"},
      {100, "100"},
      {0, "0"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},  // 0.30000000000000004 has 17 digits
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.00001, "0.00001"},
      {0.0000099, "9.9E-6"},
      {123456789012345, "123456789012345"},
      {999999999999999.4, "999999999999999"},
      {1e15, "1E+15"},
      {1234567890123456, "1.23456789012346E+15"},
      {9999999999999999.0, "1E+16"},
      {-1.5e-7, "-1.5E-7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatGeneral(c.value, '.'), c.text) << c.value;
  EXPECT_EQ(formatGeneral(1.5, ','), "1,5");
}

// Rounded seconds are not carried into the minutes: 119.6 s is 1 minute and 59.6 s, shown as
// 0:1:60. In a negative duration each part takes its own minus sign, and a part that is 0 has
// none.
TEST(FormatDuration, TruncatesHoursAndMinutesAndRoundsSecondsHalfToEven) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {6300, "1:45:0"},
      {90, "0:1:30"},
      {119.6, "0:1:60"},
      {3599.6, "0:59:60"},
      {3600, "1:0:0"},
      {59.5, "0:0:60"},
      {0.5, "0:0:0"},
      {1.5, "0:0:2"},
      {2.5, "0:0:2"},
      {0, "0:0:0"},
      {0.68, "0:0:1"},
      {-90, "0:-1:-30"},
      {-0.4, "0:0:0"},
      {86400.0 * 3, "72:0:0"},
      // The largest |T| 32-bit header values give: 2^31 frames at 2^31 µs each.
      {-2147483648.0 / (1000000.0 / -2147483648.0), "1281023894:0:27"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatDuration(c.seconds), c.text) << c.seconds;
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    double rounded;
  } cases[] = {
      {702.5, 702}, {703.5, 704}, {702.500001, 703}, {702.49, 702}, {-1.5, -2}, {-2.5, -2}, {0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace kestrova

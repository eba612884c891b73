/*
 * Table tests for four parsers that turn a film's text fields into figures: a size in megabytes, a
 * length in seconds, a frame size and a leading number. Each row pairs a text with the result
 * expected, and the text is printed on failure so that the row can be found. Unusable text must
 * give an empty optional and not zero, because zero is a valid reading of a unit without a number.
 */
#include "stats/film_figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

TEST(FilmFigures, SizesInEitherSeparatorAndUnit) {
  const struct {
    const char* text;
    // Units step by 1024: "512 КБ" is 512 / 1024 = 0.5. A number without a unit counts as
    // megabytes.
    std::optional<double> mb;
  } cases[] = {
      {"700 МБ", 700},
      {"1398,5 МБ", 1398.5},
      {"1398.5 МБ", 1398.5},
      {".5 МБ", 0.5},
      {" МБ", 0},
      {"1,37 GB", 1.37 * 1024},
      {"700,12 MB", 700.12},
      {"2 ГБ", 2048},
      {"512 КБ", 0.5},
      {"700 мб", 700},
      {"700", 700},
      {"", std::nullopt},
      {"-5 МБ", std::nullopt},
      {"abc", std::nullopt},
      {"5 ТБайт", std::nullopt},
      {"1.2.3 МБ", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto mb = parseSizeMb(w(c.text));
    // ASSERT stops the test here, so both optionals hold a value when they are dereferenced below.
    ASSERT_EQ(mb.has_value(), c.mb.has_value()) << c.text;
    if (mb) {
      EXPECT_DOUBLE_EQ(*mb, *c.mb) << c.text;
    }
  }
}

TEST(FilmFigures, DurationsAsTheProbeWritesThem) {
  const struct {
    const char* text;
    // Fields weigh by 60 from the right: "1:45:0" is 3600 + 2700 = 6300. A seconds field of 60 is
    // accepted and carries, so "0:1:60" is 120.
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"1:45:0", 6300},
      {"0:1:60", 120},
      {"2:16:17", 8177},
      {"1:30", 90},
      {"90", 90},
      {" 0:0:5 ", 5},
      {"", std::nullopt},
      {"1:-5:0", std::nullopt},
      {"a:b", std::nullopt},
      {"1:2:3:4", std::nullopt},
      {"1::3", std::nullopt},
      {"1:2:", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseDurationSeconds(c.text), c.seconds) << c.text;
}

TEST(FilmFigures, FrameSizes) {
  const struct {
    const char* text;
    int width;  // 0: not a frame size
    int height;
  } cases[] = {
      {"640x272", 640, 272},
      {"1920X1080", 1920, 1080},
      {" 640 x 272 ", 640, 272},
      {"640x", 0, 0},
      {"x272", 0, 0},
      {"0x272", 0, 0},
      {"640x272p", 0, 0},
      {"-640x272", 0, 0},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    const auto frame = parseFrameSize(c.text);
    ASSERT_EQ(frame.has_value(), c.width != 0) << c.text;
    if (frame) {
      EXPECT_EQ(frame->width, c.width) << c.text;
      EXPECT_EQ(frame->height, c.height) << c.text;
    }
  }
}

TEST(FilmFigures, BitratesAndBitsPerPixel) {
  const struct {
    const char* text;
    // The optionals are compared exactly, so "0,183" must give the very double of the literal
    // 0.183.
    std::optional<double> value;
  } cases[] = {
      {"799 kbps", 799},         {"1244 Kbps", 1244},    {" kbps", 0},
      {"0.183", 0.183},          {"0,183", 0.183},       {"", std::nullopt},
      {"-5 kbps", std::nullopt}, {"kbit", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseLeadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace kestrova

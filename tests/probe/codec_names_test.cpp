/*
 * Pins the exact texts that the video and audio codec lookups return. Each video check passes a
 * character count, four handler bytes and four compression bytes, the last two built by one helper
 * from short strings. The tests cover plain renames, then the effect of the count, then a
 * compression code that overrides the handler. The audio lookup depends on a numeric tag alone.
 */
#include "probe/codec_names.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Copies up to four bytes and leaves the rest zero, so "" becomes four zero bytes. A plain literal
// ends at its first zero byte, so text with zeros inside has to come as a std::string with a
// length.
std::array<char, 4> fourcc(std::string_view s) {
  std::array<char, 4> out{};
  for (std::size_t i = 0; i < 4 && i < s.size(); ++i)
    out[i] = s[i];
  return out;
}

TEST(VideoCodecName, KnownHandlersAreRenamedExactly) {
  struct Case {
    const char* handler;
    const char* name;
  } cases[] = {
      {"div2", "MS MPEG4 v2"},
      {"DIV2", "MS MPEG4 v2"},
      {"div3", "DivX 3 Fast-Motion"},
      {"DIV3", "DivX 3 Low-Motion"},
      {"div4", "DivX 4"},
      {"DIV4", "DivX 4"},
      {"divx", "DivX 4"},
      {"div5", "DivX 5"},
      {"DIV5", "DivX 5"},
      {"xvid", "XviD"},
      {"mp43", "Microcrap MPEG4 v3"},
      {"vp70", "VP7"},
      // Other spellings stay as they are.
      {"XVID", "XVID"},
      {"DIVX", "DIVX"},
      {"DX50", "DX50"},
      {"Xvid", "Xvid"},
      {"MP43", "MP43"},
  };
  for (const auto& c : cases) {
    // The count 's' is 115 in ASCII, more than the four bytes there are, so the handler is matched
    // whole.
    EXPECT_EQ(videoCodecName('s', fourcc(c.handler), fourcc("XVID")), c.name) << c.handler;
  }
}

TEST(VideoCodecName, HandlerCountLimitsTheText) {
  // The text is cut before it is matched: two characters of "div3" give "di", and the rename needs
  // all four.
  EXPECT_EQ(videoCodecName(2, fourcc("div3"), fourcc("XVID")), "di");
  EXPECT_EQ(videoCodecName(0, fourcc("div3"), fourcc("XVID")), "");
  EXPECT_EQ(videoCodecName(3, fourcc("div3"), fourcc("XVID")), "div");
  EXPECT_EQ(videoCodecName(4, fourcc("div3"), fourcc("XVID")), "DivX 3 Fast-Motion");
  EXPECT_EQ(videoCodecName(255, fourcc("div3"), fourcc("XVID")), "DivX 3 Fast-Motion");
  // Zero bytes are characters like any other.
  EXPECT_EQ(videoCodecName('s', fourcc(""), fourcc("")), std::string(4, '\0'));
  EXPECT_EQ(videoCodecName('s', fourcc(std::string("dx\0\0", 4)), fourcc("")),
            std::string("dx\0\0", 4));
}

TEST(VideoCodecName, Dx50CompressionWinsOverTheHandler) {
  EXPECT_EQ(videoCodecName('s', fourcc("divx"), fourcc("DX50")), "DivX 5");
  EXPECT_EQ(videoCodecName('s', fourcc("XVID"), fourcc("DX50")), "DivX 5");
  // The override holds even with a count of 0, where the handler alone would give an empty text.
  EXPECT_EQ(videoCodecName(0, fourcc(""), fourcc("DX50")), "DivX 5");
  // The override is case-sensitive: "dx50" leaves the handler to decide.
  EXPECT_EQ(videoCodecName('s', fourcc("divx"), fourcc("dx50")), "DivX 4");
  EXPECT_EQ(videoCodecName('s', fourcc("XVID"), fourcc("DIVX")), "XVID");
}

TEST(AudioCodecName, ByFormatTag) {
  struct Case {
    std::uint16_t tag;
    const char* name;
  } cases[] = {
      {0, "PCM"},
      {1, "PCM"},
      {85, "MPEG-1 Layer 3"},
      {353, "DivX Audio"},
      {8192, "AC3"},
      {8193, "DTS"},
      {255, "Unknown (255)"},
      {2, "Unknown (2)"},
      {65535, "Unknown (65535)"},
  };
  // Tags 0 and 1 share one name, and an unlisted tag is shown in decimal, up to 65535 without
  // turning negative.
  for (const auto& c : cases)
    EXPECT_EQ(audioCodecName(c.tag), c.name) << c.tag;
}

}  // namespace
}  // namespace kestrova

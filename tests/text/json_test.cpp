/*
 * Pins down the exact JSON text produced by jsonString for single strings and by JsonWriter for a
 * nested document streamed into an ostringstream.
 */
#include "text/json.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrova {
namespace {

using namespace std::string_literals;

// Each byte of a malformed sequence becomes its own U+FFFD, so the cut-short "\xE2\x82" yields
// two. The s suffix keeps the leading NUL, which would otherwise end the literal at once.
TEST(Json, StringsAreEscapedAndAlwaysValid) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
    {"plain",                 "\"plain\""},
    {"q\"b\\s/",              "\"q\\\"b\\\\s/\""},
    {"\n\r\t\b\f",            "\"\\n\\r\\t\\b\\f\""},
    {"\0\x01\x1f\x7f"s,       "\"\\u0000\\u0001\\u001f\x7f\""},
    {"Матрица",               "\"Матрица\""},
    {"\xC2\x98",              "\"\xC2\x98\""},                 // U+0098 stays as it is
    {"a\xFF" "b",             "\"a\xEF\xBF\xBD" "b\""},        // not UTF-8
    {"\xC0\xAF",              "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}, // overlong
    {"\xED\xA0\x80",          "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}, // surrogate
    {"\xE2\x82",              "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}, // cut short
    {"\xF0\x9F\x8E\xAC",      "\"\xF0\x9F\x8E\xAC\""},
  };
  // clang-format on
  for (const auto& [in, out] : cases)
    EXPECT_EQ(jsonString(in), out) << in;
}

TEST(Json, WriterPlacesCommas) {
  std::ostringstream out;
  JsonWriter j(out);
  // A comma must follow a closed container, even an empty one, as in {},null, but never come right
  // after a key or an opening bracket.
  j.beginObject()
      .member("a", true)
      .member("b", 42)
      .key("c")
      .beginArray()
      .value("x")
      .beginObject()
      .endObject()
      .null()
      .value(-1.5)
      .endArray()
      .key("d")
      .beginArray()
      .endArray()
      .member("e", std::string("s"))
      .endObject();
  EXPECT_EQ(out.str(), R"({"a":true,"b":42,"c":["x",{},null,-1.5],"d":[],"e":"s"})");
}

}  // namespace
}  // namespace kestrova

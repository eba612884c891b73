/*
 * Converts text between Windows-1251 and UTF-8, with codePointOf as the single definition of the
 * code page. Going to UTF-8, each byte is mapped to a code point and encoded; going back, each
 * decoded character is looked up in a table built by running codePointOf over the upper 128 bytes.
 * ASCII bypasses that table, being the same in both encodings.
 */
#include "text/cp1251.h"

#include "text/utf8.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace kestrova {
namespace {

// Unicode code points of bytes 0x80..0xBF; 0xC0..0xFF map to U+0410..U+044F.
constexpr std::array<char32_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char32_t codePointOf(unsigned char byte) {
  if (byte < 0x80)
    return byte;
  // The letters А to я are contiguous in both sets: 0xCF gives 0x0410 + 0x0F = U+041F, "П".
  if (byte >= 0xC0)
    return 0x0410 + (byte - 0xC0);
  return kHighHalf[byte - 0x80];
}

const std::unordered_map<char32_t, char>& reverseTable() {
  // Built once, on the first call, and shared by later ones; initialization of a local static is
  // thread-safe.
  static const std::unordered_map<char32_t, char> table = [] {
    std::unordered_map<char32_t, char> t;
    for (int b = 0x80; b <= 0xFF; ++b)
      t.emplace(codePointOf(static_cast<unsigned char>(b)), static_cast<char>(b));
    return t;
  }();
  return table;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Three bytes are the longest form needed, since the highest code point in kHighHalf is
    // U+2122.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (char c : cp1251)
    appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::string utf8ToCp1251(std::string_view utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  const auto& table = reverseTable();
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8(utf8, pos, cp);
    // Stepping a single byte lets decoding resume at the next valid character; a three-byte
    // character cut to two bytes yields two replacements.
    if (len == 0) {
      out += replacement;
      ++pos;
      continue;
    }
    pos += len;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (auto it = table.find(cp); it != table.end()) {
      out += it->second;
    } else {
      out += replacement;
    }
  }
  return out;
}

}  // namespace kestrova

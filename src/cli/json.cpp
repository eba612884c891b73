/*
 * Writes JSON straight to a stream as the calls come, keeping no tree in memory. Values, keys and
 * opening brackets pass through beforeValue, which places commas by a stack with one flag for each
 * open container. Callers must balance their begin and end calls and follow each key with a value,
 * since nothing here checks it.
 */
#include "json.h"

#include <charconv>
#include <cmath>

namespace kestrova::cli {
namespace {

// Length of the valid UTF-8 character at the start of `s`, or 0.
std::size_t utf8Length(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t n = 0;
  char32_t cp = 0;
  if (b0 < 0x80)
    return 1;
  // C0 and C1 could only begin overlong forms, so two-byte characters start at C2 and need no
  // overlong test below. `s` must not be empty.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < n)
    return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80)
      return 0;
    // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    cp = (cp << 6) | (b & 0x3F);
  }
  const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF)
    return 0;
  return n;
}

}  // namespace

std::string jsonString(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  while (!s.empty()) {
    const char c = s[0];
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (b < 0x20) {
            out += "\\u00";
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
          } else {
            out += c;
          }
      }
      s.remove_prefix(1);
      continue;
    }
    const std::size_t n = utf8Length(s);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      // Only the one bad byte is dropped, so what follows is read afresh: E2 41 becomes U+FFFD and
      // then "A".
      s.remove_prefix(1);
    } else {
      out.append(s.substr(0, n));
      s.remove_prefix(n);
    }
  }
  out += '"';
  return out;
}

// A flag is true until its container gets a first member. In {"a":1,"b":2} the key "a" clears it,
// the value 1 only resets afterKey_, and the key "b" writes the comma.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back())
      out_ << ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::beginObject() {
  beforeValue();
  out_ << '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_ << '}';
  // The outer container's flag was cleared when this one opened, so its next member gets a comma.
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  beforeValue();
  out_ << '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_ << ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view utf8) {
  beforeValue();
  out_ << jsonString(utf8) << ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view utf8) {
  beforeValue();
  out_ << jsonString(utf8);
  return *this;
}

JsonWriter& JsonWriter::value(bool b) {
  beforeValue();
  out_ << (b ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::value(std::int64_t n) {
  beforeValue();
  // The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of
  // room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  out_.write(buffer, result.ptr - buffer);
  return *this;
}

JsonWriter& JsonWriter::value(double d) {
  beforeValue();
  // JSON has no NaN or infinity.
  if (!std::isfinite(d)) {
    out_ << "null";
    return *this;
  }
  char buffer[32];
  // Gives the shortest digits that read back as the same double, whatever the stream's locale or
  // precision.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
  out_.write(buffer, result.ptr - buffer);
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  out_ << "null";
  return *this;
}

}  // namespace kestrova::cli

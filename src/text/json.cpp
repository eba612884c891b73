/*
 * Writes JSON straight to a stream, with no document held in memory. Every key, value and opening
 * bracket first goes through beforeValue, which decides on the comma from two pieces of state: a
 * flag per open container and whether a key was just written. The writer doesn't check nesting, so
 * the caller must pair each begin with its end and follow each key with one value.
 */
#include "text/json.h"

#include <charconv>
#include <cmath>

#include "text/utf8.h"

namespace kestrova {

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
    char32_t cp = 0;
    const std::size_t n = decodeUtf8(s, 0, cp);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD
      s.remove_prefix(1);
    } else {
      out.append(s.substr(0, n));
      s.remove_prefix(n);
    }
  }
  out += '"';
  return out;
}

// Places the comma before whatever comes next. A value right after a key gets none, since the key
// already took it: in {"a":1,"b":2} the comma is written by key("b"). At the top level first_ is
// empty and nothing is written.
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
  // The enclosing container's flag was cleared when this one opened, so a following sibling gets
  // its comma.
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
  // The longest value, -9223372036854775808, takes 20 characters. to_chars adds no terminator,
  // hence the write by length.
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
  // Without a precision, to_chars gives the shortest text that reads back as the same double, such
  // as 0.1.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
  out_.write(buffer, result.ptr - buffer);
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  out_ << "null";
  return *this;
}

}  // namespace kestrova

#pragma once

#include <concepts>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// The JSON string literal of UTF-8 text, quotes included. Control characters are
// escaped; bytes that are not valid UTF-8 become U+FFFD, so the output is always valid.
std::string jsonString(std::string_view utf8);

// Writes compact JSON; it places the commas. Keys and strings are UTF-8.
//   JsonWriter j(out);
//   j.beginObject().key("name").value("Матрица").key("films").beginArray()...
class JsonWriter {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view utf8);

  JsonWriter& value(std::string_view utf8);
  JsonWriter& value(const char* utf8) { return value(std::string_view(utf8)); }
  JsonWriter& value(const std::string& utf8) { return value(std::string_view(utf8)); }
  JsonWriter& value(bool b);
  JsonWriter& value(std::int64_t n);
  template <std::integral T>
  requires(!std::same_as<T, bool>) JsonWriter& value(T n) {
    return value(static_cast<std::int64_t>(n));
  }
  JsonWriter& value(double d);
  JsonWriter& null();

  // key(k).value(v) in one call.
  template <typename T>
  JsonWriter& member(std::string_view k, const T& v) {
    return key(k).value(v);
  }

 private:
  void beforeValue();

  std::ostream& out_;
  std::vector<bool> first_;  // per open object or array: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace kestrova

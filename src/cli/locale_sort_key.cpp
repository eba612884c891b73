#include "locale_sort_key.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

// One character of cp1251ToUtf8's output (at most three bytes for this code page).
wchar_t decodeOne(std::string_view utf8) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  if (utf8.size() == 1)
    return static_cast<wchar_t>(byte(0));
  if (utf8.size() == 2)
    return static_cast<wchar_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
  return static_cast<wchar_t>(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) |
                              (byte(2) & 0x3F));
}

// The C library's locale objects, because wcsxfrm_l can write straight into a buffer of
// our size: std::collate's transform guesses too small a buffer for most locales and
// then transforms every line twice.
class LocaleSortKey {
 public:
  explicit LocaleSortKey(locale_t locale) : locale_(locale) {
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const wchar_t wide = decodeOne(cp1251ToUtf8(std::string_view(&c, 1)));
      folded_[static_cast<std::size_t>(b)] = static_cast<wchar_t>(towlower_l(wide, locale_));
    }
  }
  ~LocaleSortKey() { freelocale(locale_); }
  LocaleSortKey(const LocaleSortKey&) = delete;
  LocaleSortKey& operator=(const LocaleSortKey&) = delete;

  std::string operator()(std::string_view line) const {
    // Reused between lines; a report has a great many of them.
    thread_local std::wstring wide;
    thread_local std::wstring weights;
    wide.resize(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
      wide[i] = folded_[static_cast<unsigned char>(line[i])];
    }
    // wcsxfrm reads up to the first zero: a line with a zero byte sorts by what precedes it.
    std::size_t needed = 0;
    for (std::size_t capacity = 8 * line.size() + 16;; capacity = needed + 1) {
      weights.resize(capacity);
      needed = wcsxfrm_l(weights.data(), wide.c_str(), capacity, locale_);
      if (needed < capacity)
        break;
    }
    std::string key(needed * kMaxEncodedValue, '\0');
    char* end = key.data();
    for (std::size_t i = 0; i < needed; ++i) {
      end = encodeOrderedValue(end, static_cast<std::uint32_t>(weights[i]));
    }
    key.resize(static_cast<std::size_t>(end - key.data()));
    return key;
  }

 private:
  locale_t locale_;
  std::array<wchar_t, 256> folded_{};
};

std::string collationLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value)
      return value;
  }
  return "C";
}

bool ordersByCodePoint(const std::string& name) {
  const std::string_view base = std::string_view(name).substr(0, name.find('.'));
  return base == "C" || base == "POSIX";
}

}  // namespace

char* encodeOrderedValue(char* out, std::uint32_t v) {
  const auto put = [&](std::uint32_t byte) { *out++ = static_cast<char>(byte & 0xFF); };
  if (v < 0x80) {
    put(v);
  } else if (v < 0x4000) {
    put(0x80 | (v >> 8));
    put(v);
  } else if (v < 0x200000) {
    put(0xC0 | (v >> 16));
    put(v >> 8);
    put(v);
  } else {
    put(0xE0);
    put(v >> 24);
    put(v >> 16);
    put(v >> 8);
    put(v);
  }
  return out;
}

ReportSortKey localeSortKey(const std::string& localeName) {
  const locale_t locale = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, localeName.c_str(), nullptr);
  if (!locale)
    return {};
  auto key = std::make_shared<const LocaleSortKey>(locale);
  return [key](std::string_view line) { return (*key)(line); };
}

ReportSortKey userLocaleSortKey() {
  if (ordersByCodePoint(collationLocaleName()))
    return {};
  return localeSortKey("");
}

}  // namespace kestrova::cli

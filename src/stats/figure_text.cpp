#include "stats/figure_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kestrova {

std::string formatFixed(double value, int decimals, char separator) {
  const double scale = std::pow(10.0, decimals);
  // Rounded on the decimal digits the user reads, not on the double just below them.
  const double rounded = std::round(value * scale * (1 + 1e-12)) / scale;
  char buffer[64];
  // to_chars, unlike printf, ignores the locale's decimal point.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == '.')
      c = separator;
  }
  return text;
}

std::string formatPlayingTime(std::int64_t seconds) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return buffer;
}

}  // namespace kestrova

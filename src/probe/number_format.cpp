/*
 * Turns doubles into text by way of decimal digits. The two pattern formatters screen out
 * non-finite values, take the shortest round-trip digits, round those digits and only then place
 * the separator, so rounding never works on the binary value. Durations skip the digit form and
 * use floating-point arithmetic, with the half-to-even rounding defined here.
 */
#include "probe/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace kestrova {
namespace {

// A finite value as 0.d1d2d3… × 10^pointPos; `digits` has no leading or trailing zeros
// and is empty for zero.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int pointPos = 0;

  bool isZero() const { return digits.empty(); }
};

// Needs a finite value, which both callers check first. The sign is kept apart from the digits,
// and both zeros give the empty, non-negative form.
DecimalDigits shortestDecimal(double value) {
  DecimalDigits d;
  if (value == 0)
    return d;
  d.negative = value < 0;
  // Shortest round-trip form, e.g. "1.005e+00".
  char buf[64];
  const auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const std::string_view text(buf, ec == std::errc() ? end - buf : 0);
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.')
      d.digits += c;
  }
  int exponent = 0;
  const std::string_view exp = text.substr(e + 1);
  // from_chars accepts a minus but no leading plus, so the plus is stepped over.
  std::from_chars(exp.data() + (exp.front() == '+'), exp.data() + exp.size(), exponent);
  // Scientific form has one digit before the point and 0.d1d2… has none, hence the one added:
  // 1.005e+00 becomes digits 1005 with pointPos 1.
  d.pointPos = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the first one dropped.
void roundToDigits(DecimalDigits& d, int keep) {
  // The cut lies left of even the first digit's rounding place, so the value is zero: 0.04 to no
  // decimals has pointPos -1 and keep -1.
  if (keep < 0) {
    d = DecimalDigits{};
    return;
  }
  if (static_cast<std::size_t>(keep) >= d.digits.size())
    return;
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i)
      d.digits[i] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      // Every kept digit was 9, or none was kept, so the carry makes a new leading digit: 9.99 to
      // one decimal goes from 999 to 100 with pointPos 2, which is 10.
      d.digits.insert(d.digits.begin(), '1');
      ++d.pointPos;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  if (d.digits.empty())
    d = DecimalDigits{};
}

// Digits `from`..`to` of the value (position 0 is the first digit), zeros outside.
std::string digitRange(const DecimalDigits& d, int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) {
    out += (i >= 0 && static_cast<std::size_t>(i) < d.digits.size()) ? d.digits[i] : '0';
  }
  return out;
}

std::string nonFinite(double value) {
  if (std::isnan(value))
    return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string formatHashPattern(double value, int decimals, char separator) {
  if (!std::isfinite(value))
    return nonFinite(value);
  DecimalDigits d = shortestDecimal(value);
  // pointPos counts the integer digits, so 1.005 with two decimals keeps three digits and becomes
  // 1.01.
  roundToDigits(d, d.pointPos + decimals);
  if (d.isZero())
    return {};
  const int size = static_cast<int>(d.digits.size());
  std::string out = d.negative ? "-" : "";
  out += digitRange(d, 0, d.pointPos);
  if (size > d.pointPos) {
    out += separator;
    out += digitRange(d, d.pointPos, size);
  }
  return out;
}

std::string formatGeneral(double value, char separator) {
  if (!std::isfinite(value))
    return nonFinite(value);
  constexpr int kPrecision = 15;
  DecimalDigits d = shortestDecimal(value);
  roundToDigits(d, kPrecision);
  if (d.isZero())
    return "0";
  const int size = static_cast<int>(d.digits.size());
  std::string out = d.negative ? "-" : "";
  // Tested after rounding, since a carry can raise pointPos: 999999999999999.9 rounds up to 1E+15.
  if (d.pointPos >= -4 && d.pointPos <= kPrecision) {
    out += d.pointPos > 0 ? digitRange(d, 0, d.pointPos) : "0";
    if (size > d.pointPos) {
      out += separator;
      out += digitRange(d, d.pointPos, size);
    }
    return out;
  }
  out += d.digits.front();
  if (size > 1) {
    out += separator;
    out += d.digits.substr(1);
  }
  const int exponent = d.pointPos - 1;
  out += exponent < 0 ? "E-" : "E+";
  out += std::to_string(std::abs(exponent));
  return out;
}

double roundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5)
    return below + 1;
  if (fraction < 0.5)
    return below;
  // Exactly halfway: 702.5 stays at 702, while 703.5 goes up to 704.
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

std::string formatDuration(double seconds) {
  // |seconds| stays below 2^63 / 10^6 for any 32-bit frame time and count, so the whole
  // parts fit in 64 bits.
  const double wholeMinutes = std::trunc(seconds / 60);
  const double hours = std::trunc(seconds / 3600);
  const double minutes = std::trunc(seconds / 60 - 60 * hours);
  // Rounded on its own, without a carry into the minutes; 3725 seconds give 1:2:5.
  const double rest = roundHalfEven(seconds - 60 * wholeMinutes);
  return std::to_string(static_cast<std::int64_t>(hours)) + ":" +
         std::to_string(static_cast<std::int64_t>(minutes)) + ":" +
         std::to_string(static_cast<std::int64_t>(rest));
}

}  // namespace kestrova

/*
 * Reads sizes, durations, frame sizes and rates back from a film's texts into numbers. Each parser
 * trims its own view of the text and consumes it from the front through takeDecimal or takeWhole.
 * These move the view on only when they succeed, so after a failed read the parser can still
 * examine the same text. figuresOf runs the parsers over one film's record.
 */
#include "stats/film_figures.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <string>

namespace kestrova {
namespace {

// Compares characters directly, so Windows-1251 letters, negative where char is signed, are simply
// not digits.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

void skipBlanks(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
}

void trimBlanks(std::string_view& text) {
  skipBlanks(text);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
}

// Digits with at most one separator ("." or ","), at the front of `text`; consumes them.
// "" and "." read nothing; ".5" reads 0.5.
std::optional<double> takeDecimal(std::string_view& text) {
  std::string number;
  std::size_t i = 0;
  bool separator = false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (isDigit(c)) {
      digits = true;
      number += c;
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
      number += '.';
    } else {
      // A second separator ends the number as a letter does: "1.2.3" reads 1.2 and leaves ".3" to
      // the caller.
      break;
    }
  }
  if (!digits)
    return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size())
    return std::nullopt;
  text.remove_prefix(i);
  return value;
}

struct SizeUnit {
  std::string_view name;  // Windows-1251 or Latin, compared without regard to case
  double mb;
};

// "КБ", "МБ", "ГБ", "ТБ" in Windows-1251 (capital and small), and their Latin names.
constexpr std::array<SizeUnit, 12> kSizeUnits{{
    {"\xCA\xC1", 1.0 / 1024},
    {"\xCC\xC1", 1},
    {"\xC3\xC1", 1024},
    {"\xD2\xC1", 1024.0 * 1024},
    {"\xEA\xE1", 1.0 / 1024},
    {"\xEC\xE1", 1},
    {"\xE3\xE1", 1024},
    {"\xF2\xE1", 1024.0 * 1024},
    {"KB", 1.0 / 1024},
    {"MB", 1},
    {"GB", 1024},
    {"TB", 1024.0 * 1024},
}};

// Only `a` is folded, so `b` must already be in capitals. Bytes outside a to z are compared as
// they are, which is why kSizeUnits lists the Cyrillic names in both cases.
bool equalsLatinNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    if (x != b[i])
      return false;
  }
  return true;
}

std::optional<std::int64_t> takeWhole(std::string_view& text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a minus sign, so negative values are turned away here; a number too large
  // for 64 bits comes back as an error.
  if (error != std::errc() || end == text.data() || value < 0)
    return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

}  // namespace

std::optional<double> parseSizeMb(std::string_view text) {
  trimBlanks(text);
  if (text.empty())
    return std::nullopt;
  // The probe writes a size that rounds to zero as the unit alone.
  const double number = takeDecimal(text).value_or(-1);
  // What is left must be a unit and nothing more: "1.5 GB" gives 1.5 * 1024 = 1536, while "700 MB
  // x" gives nothing.
  skipBlanks(text);
  double unit = 1;
  if (!text.empty()) {
    bool known = false;
    for (const auto& u : kSizeUnits) {
      if (equalsLatinNoCase(text, u.name)) {
        unit = u.mb;
        known = true;
        break;
      }
    }
    if (!known)
      return std::nullopt;
  }
  // takeDecimal reads no sign, so -1 can only mean that no number was found. The text was then
  // left whole and not empty, and has just matched a unit.
  if (number < 0)
    return 0.0;  // the whole text was a unit
  return number * unit;
}

std::optional<std::int64_t> parseDurationSeconds(std::string_view text) {
  trimBlanks(text);
  std::int64_t total = 0;
  for (int part = 0; part < 3; ++part) {
    const auto value = takeWhole(text);
    // The limit keeps the total well inside 64 bits: three parts of 1'000'000'000 come to about
    // 3.7e12.
    if (!value || *value > 1'000'000'000)
      return std::nullopt;
    // Each further part moves the earlier ones up by a factor of 60: "1:2:3" goes 1, 62, 3723.
    total = total * 60 + *value;
    if (text.empty())
      return total;
    if (text.front() != ':')
      return std::nullopt;
    text.remove_prefix(1);
  }
  // Reached when a colon follows the third part.
  return std::nullopt;
}

std::optional<FramePixels> parseFrameSize(std::string_view text) {
  trimBlanks(text);
  const auto width = takeWhole(text);
  skipBlanks(text);
  if (!width || text.empty() || (text.front() != 'x' && text.front() != 'X'))
    return std::nullopt;
  text.remove_prefix(1);
  skipBlanks(text);
  const auto height = takeWhole(text);
  // Text left after the height, as in "640x272x3", spoils the whole reading; the upper bounds make
  // the casts below lossless.
  if (!height || !text.empty() || *width == 0 || *height == 0 || *width > INT32_MAX ||
      *height > INT32_MAX)
    return std::nullopt;
  return FramePixels{static_cast<std::int32_t>(*width), static_cast<std::int32_t>(*height)};
}

std::optional<double> parseLeadingNumber(std::string_view text) {
  trimBlanks(text);
  if (text.empty())
    return std::nullopt;
  // Unlike parseSizeMb, this does not check what follows the number.
  if (const auto number = takeDecimal(text))
    return number;
  // " kbps": the probe's zero rate is the unit alone.
  if (isDigit(text.front()) || text.front() == '-' || text.front() == '.' || text.front() == ',')
    return std::nullopt;
  return equalsLatinNoCase(text, "KBPS") ? std::optional<double>(0.0) : std::nullopt;
}

// Each figure is read independently, so a text that cannot be read leaves only its own figure
// empty.
FilmFigures figuresOf(const AviInfoData& film) {
  FilmFigures f;
  f.sizeMb = parseSizeMb(film.FileSize);
  f.seconds = parseDurationSeconds(film.Duration);
  f.frame = parseFrameSize(film.FrameSize);
  f.bitsPerPixel = parseLeadingNumber(film.Bpp);
  f.videoKbps = parseLeadingNumber(film.VideoBitrate);
  f.audioKbps = parseLeadingNumber(film.AudioBitrate);
  return f;
}

}  // namespace kestrova

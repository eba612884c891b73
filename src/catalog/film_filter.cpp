/*
 * Decides whether a film passes the typed filter. The typed text and the film's fields both go
 * through filterFold, so a plain substring search can ignore letter case and ё/е. The constructor
 * folds and splits the words once, while matches folds the film's fields anew for each film.
 */
#include "catalog/film_filter.h"

#include <array>

#include "catalog/film_fields.h"
#include "catalog/upper_case_rus.h"

namespace kestrova {
namespace {

// UpperCaseRus shifts only a–z and the bytes from 0xE0 up, so both forms of ё come out of it
// unchanged and need a step of their own.
constexpr unsigned char kSmallYo = 0xB8;
constexpr unsigned char kCapitalYo = 0xA8;
constexpr char kCapitalIe = static_cast<char>(0xC5);

// The fields a word is looked for in, by their Latin names; those the film record does not
// have (yet) are left out.
constexpr std::array<std::string_view, 12> kSearchedNames = {
    "Title", "OriginalTitle", "DiscName", "Year",       "Genre",      "Director",
    "Cast",  "Country",       "FourCC",   "VideoCodec", "AudioCodec", "Quality",
};

// Counted in a pass of its own because an array size must be a constant. The condition has to stay
// the same as in kSearched: a higher count here would leave null pointers there, which matches
// dereferences.
constexpr std::size_t kSearchedCount = [] {
  std::size_t n = 0;
  for (const FilmField& f : kFilmFields) {
    for (std::string_view name : kSearchedNames)
      n += f.name == name;
  }
  return n;
}();

constexpr std::array<const FilmField*, kSearchedCount> kSearched = [] {
  std::array<const FilmField*, kSearchedCount> fields{};
  std::size_t i = 0;
  for (const FilmField& f : kFilmFields) {
    for (std::string_view name : kSearchedNames) {
      if (f.name == name)
        fields[i++] = &f;
    }
  }
  return fields;
}();

}  // namespace

std::string filterFold(std::string_view text) {
  std::string folded = UpperCaseRus(text);
  for (char& c : folded) {
    const auto b = static_cast<unsigned char>(c);
    if (b == kSmallYo || b == kCapitalYo)
      c = kCapitalIe;
  }
  return folded;
}

FilmFilter::FilmFilter(std::string_view typed) {
  const std::string folded = filterFold(typed);
  std::size_t at = 0;
  // For " ab  c" the first round finds start 1 and end 3 and keeps "AB"; the second finds start 5
  // and no further blank, so end becomes 6 and "C" is kept.
  while (at < folded.size()) {
    const std::size_t start = folded.find_first_not_of(" \t", at);
    if (start == std::string::npos)
      break;
    std::size_t end = folded.find_first_of(" \t", start);
    if (end == std::string::npos)
      end = folded.size();
    words_.push_back(folded.substr(start, end - start));
    at = end;
  }
}

bool FilmFilter::matches(const AviInfoData& film) const {
  if (words_.empty())
    return true;
  // Folded before the word loop, so several words cost one fold per field. Different words may be
  // found in different fields.
  std::array<std::string, kSearchedCount> texts;
  for (std::size_t i = 0; i < kSearchedCount; ++i)
    texts[i] = filterFold(kSearched[i]->text(film));
  for (const std::string& word : words_) {
    bool found = false;
    for (const std::string& text : texts) {
      if (text.find(word) != std::string::npos) {
        found = true;
        break;
      }
    }
    if (!found)
      return false;
  }
  return true;
}

bool FilmFilter::matches(const Node& node) const {
  if (const AviInfoData* record = node.record())
    return matches(*record);
  if (words_.empty())
    return true;
  // A node without a record passes through its children, at any depth; with no children it fails
  // every filter that has words.
  for (int i = 0; i < node.childCount(); ++i) {
    if (matches(*node.child(i)))
      return true;
  }
  return false;
}

}  // namespace kestrova

// Any bytes as a movie NFO: an answer without a crash or a hang, and texts that keep to one
// line of the catalog file and a rating in range.
#include <charconv>
#include <cstdint>
#include <string_view>

#include "catalog/film_fields.h"
#include "fuzz_support.h"
#include "probe/movie_nfo.h"

using namespace kestrova;

namespace {

void checkOneLine(const std::string& text) {
  for (char c : text)
    fuzz::check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a control character");
  fuzz::check(text.empty() || (text.front() != ' ' && text.back() != ' '), "untrimmed text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto nfo = parseMovieNfo(std::string_view(reinterpret_cast<const char*>(data), size), 2027);
  if (!nfo)
    return 0;
  checkOneLine(nfo->title);
  for (const FilmField* f : kAboutTextFields)
    checkOneLine(nfo->about.*f->aboutText);
  fuzz::check(nfo->about.Notes.empty(), "notes from an NFO");
  const std::string& rating = nfo->about.Rating;
  if (!rating.empty()) {
    double value = -1;
    const auto [end, error] = std::from_chars(rating.data(), rating.data() + rating.size(), value);
    fuzz::check(error == std::errc() && end == rating.data() + rating.size() && value >= 0 &&
                    value <= 10 && rating.size() >= 3 && rating[rating.size() - 2] == '.',
                "a rating out of range or not of one decimal");
  }
  const std::string& year = nfo->about.Year;
  fuzz::check(year.empty() || (year.size() == 4 && year >= "1888" && year <= "2027"),
              "a year out of range");
  return 0;
}

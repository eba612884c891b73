/*
 * Builds the film list's columns and sorts film nodes by one of them. The column list starts from
 * a fixed table matched to fields by name, then takes in the rest of kFilmFields. A column carries
 * its ColumnOrder with it, and sortFilms uses that to turn each film's text into a key, either a
 * string or a Figure. The keys are computed once per film before sorting, and one template then
 * sorts by either kind.
 */
#include "stats/film_columns.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include "stats/film_figures.h"

namespace kestrova {
namespace {

struct Wanted {
  std::string_view name;
  std::string_view header;
  ColumnOrder order;
};

// The order of the rows is the order of the columns; `name` must match a field's name for the row
// to give a column.
constexpr Wanted kShownAtFirst[] = {
    {"Title", "Название", ColumnOrder::Text},
    {"DiscName", "Диск", ColumnOrder::Text},
    {"Year", "Год", ColumnOrder::Number},
    {"Genre", "Жанр", ColumnOrder::Text},
    {"Duration", "Продолжительность", ColumnOrder::Duration},
    {"FileSize", "Размер", ColumnOrder::Size},
    {"FrameSize", "Разрешение", ColumnOrder::Frame},
    {"VideoCodec", "Видео кодек", ColumnOrder::Text},
    {"Quality", "Качество", ColumnOrder::Text},
};

// The columns shown on demand that order by value, not by text.
constexpr std::pair<std::string_view, ColumnOrder> kOnDemandOrders[] = {
    {"Rating", ColumnOrder::Number},
};

ColumnOrder onDemandOrder(const FilmField& field) {
  for (const auto& [name, order] : kOnDemandOrders) {
    if (field.name == name)
      return order;
  }
  return ColumnOrder::Text;
}

// The number a text starts with, blanks aside; a decimal comma reads as a point.
std::optional<double> leadingNumber(std::string_view text) {
  // For a text of blanks alone find_first_not_of gives npos, which min cuts to the size, so the
  // copy is empty and no number is read.
  std::string s(text.begin() +
                    static_cast<std::ptrdiff_t>(std::min(text.find_first_not_of(' '), text.size())),
                text.end());
  std::replace(s.begin(), s.end(), ',', '.');
  double value = 0;
  // Whatever follows the number is ignored: "8,5/10" becomes "8.5/10" and reads as 8.5.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end == s.data())
    return std::nullopt;
  return value;
}

// A figure per film, or none; a film without one sorts before every figure.
struct Figure {
  bool has = false;
  double value = 0;
  bool operator<(const Figure& o) const {
    if (has != o.has)
      return !has;
    return value < o.value;
  }
};

Figure figureOf(std::string_view text, ColumnOrder order) {
  switch (order) {
    case ColumnOrder::Size:
      if (const auto mb = parseSizeMb(text))
        return {true, *mb};
      break;
    case ColumnOrder::Duration:
      if (const auto s = parseDurationSeconds(text))
        return {true, static_cast<double>(*s)};
      break;
    case ColumnOrder::Frame:
      // The width is widened before the product, which could overflow 32 bits; 640x272 gives
      // 174080.
      if (const auto f = parseFrameSize(text))
        return {true, static_cast<double>(f->width) * f->height};
      break;
    case ColumnOrder::Number:
      if (const auto n = leadingNumber(text))
        return {true, *n};
      break;
    case ColumnOrder::Text:
      break;
  }
  return {};
}

// Sorts indices rather than films, so that keys[i] stays the key of films[i]; both vectors must
// have the same length. Key needs only operator<.
template <typename Key>
void sortByKeys(std::vector<Node*>& films, const std::vector<Key>& keys, bool descending) {
  std::vector<std::size_t> order(films.size());
  std::iota(order.begin(), order.end(), 0);
  if (descending) {
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[b] < keys[a]; });
  } else {
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  }
  std::vector<Node*> sorted;
  sorted.reserve(films.size());
  for (std::size_t i : order)
    sorted.push_back(films[i]);
  films.swap(sorted);
}

}  // namespace

std::vector<FilmColumn> filmListColumns() {
  std::vector<FilmColumn> columns;
  for (const Wanted& w : kShownAtFirst) {
    if (const FilmField* field = filmFieldNamed(w.name))
      columns.push_back({field, w.header, w.order, true});
  }
  for (const FilmField& f : kFilmFields) {
    // Fields are told apart by address, which needs filmFieldNamed to point into kFilmFields
    // itself.
    const bool taken = std::any_of(columns.begin(), columns.end(),
                                   [&](const FilmColumn& c) { return c.field == &f; });
    if (!taken)
      columns.push_back({&f, f.label, onDemandOrder(f), false});
  }
  return columns;
}

// column.field and the record of every node in `films` must not be null, as both are dereferenced
// unchecked.
void sortFilms(std::vector<Node*>& films, const FilmColumn& column, bool descending,
               const TextSortKey& textKey) {
  const FilmField& field = *column.field;
  if (column.order == ColumnOrder::Text) {
    std::vector<std::string> keys;
    keys.reserve(films.size());
    for (const Node* film : films) {
      const std::string_view text = field.text(*film->record());
      keys.push_back(textKey ? textKey(text) : std::string(text));
    }
    sortByKeys(films, keys, descending);
    return;
  }
  std::vector<Figure> keys;
  keys.reserve(films.size());
  for (const Node* film : films)
    keys.push_back(figureOf(field.text(*film->record()), column.order));
  sortByKeys(films, keys, descending);
}

}  // namespace kestrova

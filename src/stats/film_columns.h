#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_tree.h"
#include "catalog/film_fields.h"

namespace kestrova {

// How a column of the film list orders its films.
enum class ColumnOrder {
  Text,      // by the user's collation, letter case aside
  Size,      // by the size in МБ
  Duration,  // by the seconds
  Frame,     // by the pixels of a frame
  Number,    // by the number the text starts with (a year, a rating)
};

// One column of the film list: a film field under a heading of the list's own.
struct FilmColumn {
  const FilmField* field = nullptr;
  std::string_view header;  // UTF-8
  ColumnOrder order = ColumnOrder::Text;
  bool shownAtFirst = false;  // the others are shown on demand
};

// The list's columns, built from kFilmFields by field name: first those shown at first
// (title, disc, year, genre, duration, size, frame size, video codec, quality), then every
// other field in the table's order. A heading whose field the record does not have is left
// out, and comes in once the field is there.
std::vector<FilmColumn> filmListColumns();

// A key to order a column's texts by ("" reads as the highest of no text).
using TextSortKey = std::function<std::string(std::string_view)>;

// Orders film nodes by the column, stably; films whose text gives no figure come first in
// the ascending order, as empty texts do. `textKey` orders the text columns (the
// collation's sort key); without one they go byte by byte.
void sortFilms(std::vector<Node*>& films, const FilmColumn& column, bool descending,
               const TextSortKey& textKey);

}  // namespace kestrova

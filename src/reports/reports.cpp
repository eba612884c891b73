/*
 * Walks the catalog tree node by node and turns it into a text list or an HTML page. The full text
 * and the page are written by templates that run twice, first into a byte counter and then into a
 * string reserved to that size. The brief text takes another path: its lines are collected from
 * all discs, sorted by a key or a collation, and then joined.
 */
#include "reports/reports.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string_view>
#include <vector>

#include "text/collation.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

constexpr std::string_view kEol = "\r\n";
constexpr std::string_view kFieldSeparator = " | ";

// Counts the bytes a writer would append, so that the report is allocated once: a big
// catalog's report is megabytes, and growing it step by step costs more than writing it.
struct ByteCount {
  std::size_t size = 0;
  // The writers may use only `+=` with a text or a single char on their output; anything else
  // would not compile for the counting pass.
  ByteCount& operator+=(std::string_view text) {
    size += text.size();
    return *this;
  }
  ByteCount& operator+=(char) {
    ++size;
    return *this;
  }
};

// `write` is called twice and must append the same bytes both times, so it may not carry state
// from one call to the next. A wrong count would cost a reallocation, not change the text.
template <typename Write>
std::string render(const Write& write) {
  ByteCount count;
  write(count);
  std::string out;
  out.reserve(count.size);
  write(out);
  return out;
}

// A text written as it stands: the text report.
template <typename Out>
void appendPlain(Out& out, std::string_view text) {
  out += text;
}

// A text written into the page: the characters that mean markup become entities, so a
// title such as "<script>…" is shown, never run.
template <typename Out>
void appendEscaped(Out& out, std::string_view text) {
  // Plain stretches are copied whole. For "a<b" the loop stops at i = 1, writes "a" and the
  // entity, and sets `run` to 2; the "b" is written after the loop.
  std::size_t run = 0;  // start of the text not yet written
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      default:
        continue;
    }
    out += text.substr(run, i - run);
    out += entity;
    run = i + 1;
  }
  // Writes the tail after the last entity, or the whole text if there was none. When the text ends
  // in a replaced character, `run` equals the size and the tail is empty.
  out += text.substr(run);
}

// Title | FileSize | Duration | FrameSize | Quality
template <typename Out, typename Append>
void appendFullFilm(Out& out, const AviInfoData& r, Append append) {
  append(out, r.Title);
  for (const CompactText* field : {&r.FileSize, &r.Duration, &r.FrameSize, &r.Quality}) {
    out += kFieldSeparator;
    append(out, *field);
  }
}

// Film nodes carry their record; disc nodes, at the top level, do not.
const AviInfoData* filmOf(const Node& node) {
  // The result may be null for a node that is not a disc too, so the writers test isDisc()
  // separately before they print a heading.
  return node.isDisc() ? nullptr : node.record();
}

// Sorts positions instead of the lines, because `less` looks up keys or lines by their original
// index. The lines are therefore moved only after the sort has finished. Lines that compare equal
// stay in tree order.
template <typename Less>
void stableSortLines(std::vector<std::string>& lines, Less less) {
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), less);
  std::vector<std::string> sorted;
  sorted.reserve(lines.size());
  for (std::size_t i : order)
    sorted.push_back(std::move(lines[i]));
  lines = std::move(sorted);
}

void sortBriefLines(std::vector<std::string>& lines, const ReportSortKey& sortKey) {
  // The order of the user's locale, case aside, unless the caller gives another.
  const ReportSortKey key = sortKey ? sortKey : ReportSortKey(caseInsensitiveSortKey());
  // Each key is made once per line here, not again on every comparison; keys[i] belongs to
  // lines[i] until the sort is done.
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  for (const auto& line : lines)
    keys.push_back(key(line));
  stableSortLines(lines, [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
}

void sortBriefLines(std::vector<std::string>& lines, const ReportCollation& collation) {
  if (collation) {
    stableSortLines(
        lines, [&](std::size_t a, std::size_t b) { return collation(lines[a], lines[b]) < 0; });
  } else {
    // The empty key selects the other overload, which replaces it with the locale's order.
    sortBriefLines(lines, ReportSortKey{});
  }
}

// The type of `order` decides which sortBriefLines overload runs, so one body serves both forms of
// the brief report. Disc nodes are passed over: the list has no headings.
template <typename Order>
std::string briefTextReport(const CatalogTree& tree, const Order& order) {
  std::vector<std::string> lines;
  lines.reserve(tree.count());
  std::size_t bytes = 0;
  for (const Node* node = tree.first(); node; node = node->next()) {
    if (const AviInfoData* film = filmOf(*node)) {
      std::string line;
      line.reserve(film->Title.size() + 3 + film->Quality.size());
      line += film->Title;
      line += " - ";
      line += film->Quality;
      // Sums the exact size of the result: "Alien - DVD" adds 11 bytes and 2 for its line end.
      bytes += line.size() + kEol.size();
      lines.push_back(std::move(line));
    }
  }
  // Whole lines are compared, so two films with the same title are ordered by their quality.
  sortBriefLines(lines, order);
  std::string out;
  out.reserve(bytes);
  for (const auto& line : lines) {
    out += line;
    out += kEol;
  }
  return out;
}

template <typename Out>
void writeFullText(Out& out, const CatalogTree& tree) {
  bool discWritten = false;
  for (const Node* node = tree.first(); node; node = node->next()) {
    if (const AviInfoData* film = filmOf(*node)) {
      appendFullFilm(out, *film, appendPlain<Out>);
      out += kEol;
    } else if (node->isDisc()) {
      // The blank line goes before every disc but the first, so none trails the report. The flag
      // is local and starts afresh on each of the two passes.
      if (discWritten)
        out += kEol;
      discWritten = true;
      out += '[';
      out += node->text();
      out += ']';
      out += kEol;
    }
  }
}

template <typename Out>
void writePage(Out& out, const CatalogTree& tree, bool brief) {
  // Converted once and shared by both passes and later calls. The conversion makes the Cyrillic
  // title match the charset that the page declares, the one the catalog's texts are already in.
  static const std::string header = utf8ToCp1251(
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
      "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\r\n"
      "<META http-equiv=Content-Style-Type content=text/css>\r\n"
      "<TITLE>Кестрова</TITLE>\r\n");
  out += header;
  bool discWritten = false;
  for (const Node* node = tree.first(); node; node = node->next()) {
    if (const AviInfoData* film = filmOf(*node)) {
      if (brief) {
        appendEscaped(out, film->Title);
      } else {
        appendFullFilm(out, *film, appendEscaped<Out>);
      }
      out += "<br>";
      out += kEol;
    } else if (node->isDisc()) {
      // A disc's block is closed only when the next disc begins, since the walk is flat and gives
      // no sign of a disc's last film.
      if (discWritten) {
        out += "</blockquote>";
        out += kEol;
      }
      discWritten = true;
      out += "<h2>";
      appendEscaped(out, node->text());
      out += "</h2><blockquote>";
      out += kEol;
    }
  }
  // Closes the last disc's block; a tree without discs never opened one.
  if (discWritten) {
    out += "</blockquote>";
    out += kEol;
  }
}

}  // namespace

std::string textReport(const CatalogTree& tree, bool brief, const ReportCollation& collation) {
  if (brief)
    return briefTextReport(tree, collation);
  // The order matters only to the brief list; the full report keeps the tree's order. The generic
  // lambda lets the writer be instantiated for both the counter and the string.
  return render([&](auto& out) { writeFullText(out, tree); });
}

std::string textReport(const CatalogTree& tree, bool brief, const ReportSortKey& sortKey) {
  if (brief)
    return briefTextReport(tree, sortKey);
  return render([&](auto& out) { writeFullText(out, tree); });
}

std::string htmlReport(const CatalogTree& tree, bool brief) {
  return render([&](auto& out) { writePage(out, tree, brief); });
}

}  // namespace kestrova

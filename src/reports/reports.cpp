#include "reports/reports.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string_view>
#include <vector>

#include "reports/report_collation.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

constexpr std::string_view kEol = "\r\n";
constexpr std::string_view kFieldSeparator = " | ";

// A text written as it stands: the text report.
void appendPlain(std::string& out, std::string_view text) {
  out += text;
}

// A text written into the page: the characters that mean markup become entities, so a
// title such as "<script>…" is shown, never run.
void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// Title | FileSize | Duration | FrameSize | Quality
template <typename Append>
void appendFullFilm(std::string& out, const AviInfoData& r, Append append) {
  append(out, r.Title);
  for (const std::string* field : {&r.FileSize, &r.Duration, &r.FrameSize, &r.Quality}) {
    out += kFieldSeparator;
    append(out, *field);
  }
}

// Film nodes carry their record; disc nodes, at the top level, do not.
const AviInfoData* filmOf(const Node& node) {
  return node.level() > 0 ? node.record() : nullptr;
}

void sortBriefLines(std::vector<std::string>& lines, const ReportCollation& collation) {
  std::vector<std::size_t> order(lines.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (collation) {
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return collation(lines[a], lines[b]) < 0;
    });
  } else {
    // Fold each line once instead of on every comparison.
    std::vector<std::string> keys;
    keys.reserve(lines.size());
    for (const auto& line : lines)
      keys.push_back(reportSortKey(line));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  }
  std::vector<std::string> sorted;
  sorted.reserve(lines.size());
  for (std::size_t i : order)
    sorted.push_back(std::move(lines[i]));
  lines = std::move(sorted);
}

std::string briefTextReport(const CatalogTree& tree, const ReportCollation& collation) {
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
      bytes += line.size() + kEol.size();
      lines.push_back(std::move(line));
    }
  }
  sortBriefLines(lines, collation);
  std::string out;
  out.reserve(bytes);
  for (const auto& line : lines) {
    out += line;
    out += kEol;
  }
  return out;
}

std::string fullTextReport(const CatalogTree& tree) {
  std::string out;
  bool discWritten = false;
  for (const Node* node = tree.first(); node; node = node->next()) {
    if (const AviInfoData* film = filmOf(*node)) {
      appendFullFilm(out, *film, appendPlain);
      out += kEol;
    } else if (node->level() == 0) {
      if (discWritten)
        out += kEol;
      discWritten = true;
      out += '[';
      out += node->text();
      out += ']';
      out += kEol;
    }
  }
  return out;
}

}  // namespace

std::string textReport(const CatalogTree& tree, bool brief, const ReportCollation& collation) {
  return brief ? briefTextReport(tree, collation) : fullTextReport(tree);
}

std::string htmlReport(const CatalogTree& tree, bool brief) {
  std::string out;
  out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n";
  out += "<META http-equiv=Content-Type content=\"text/html; charset=windows-1251\">\r\n";
  out += "<META http-equiv=Content-Style-Type content=text/css>\r\n";
  out += utf8ToCp1251("<TITLE>Кестрова</TITLE>\r\n");
  bool discWritten = false;
  for (const Node* node = tree.first(); node; node = node->next()) {
    if (const AviInfoData* film = filmOf(*node)) {
      if (brief) {
        appendEscaped(out, film->Title);
      } else {
        appendFullFilm(out, *film, appendEscaped);
      }
      out += "<br>";
      out += kEol;
    } else if (node->level() == 0) {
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
  if (discWritten) {
    out += "</blockquote>";
    out += kEol;
  }
  return out;
}

}  // namespace kestrova

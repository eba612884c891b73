/*
 * Builds the whole table in one string: a header row from the field labels, then a row for each
 * film record under each disc. The same field table drives both, so header and cells keep the same
 * columns. The row loops add commas and line ends, while one function prepares each cell, first
 * guarding against formulas and then quoting.
 */
#include "reports/csv_report.h"

#include "catalog/film_fields.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kEol = "\r\n";

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A signed number as a spreadsheet reads one ("-5", "+1,5", "-0.190"): it computes nothing.
bool isNumber(std::string_view text) {
  // At most one sign is dropped: "-5" and "+1,5" pass, while "-", "--5", "-.5" and "-5." fail and
  // so get the apostrophe as cells.
  if (!text.empty() && (text.front() == '-' || text.front() == '+'))
    text.remove_prefix(1);
  std::size_t i = 0;
  while (i < text.size() && isDigit(text[i]))
    ++i;
  if (i == 0)
    return false;
  if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
    const std::size_t fraction = ++i;
    while (i < text.size() && isDigit(text[i]))
      ++i;
    if (i == fraction)
      return false;
  }
  return i == text.size();
}

// A spreadsheet takes a cell that begins with one of these for a formula, which may open
// links or run programs; a leading apostrophe makes it text (OWASP, "CSV Injection").
bool startsFormula(std::string_view text) {
  return !text.empty() &&
         std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
         !isNumber(text);
}

void appendField(std::string& out, std::string_view cell) {
  std::string guarded;
  // The guard runs before the quoting so that the apostrophe lands inside the quotes: =A1,B1
  // becomes "'=A1,B1". `guarded` lives outside this block because `cell` is a view of it until the
  // function returns.
  if (startsFormula(cell)) {
    guarded.reserve(cell.size() + 1);
    guarded.append(1, '\'').append(cell);
    cell = guarded;
  }
  const std::string_view utf8 = cell;
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (const char c : utf8) {
    if (c == '"')
      out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string csvReport(const CatalogTree& tree) {
  std::string out(kByteOrderMark);
  bool first = true;
  for (const auto& field : kFilmFields) {
    if (!first)
      out += ',';
    first = false;
    appendField(out, field.label);
  }
  out += kEol;
  for (int d = 0; d < tree.topLevelCount(); ++d) {
    const Node* disc = tree.topLevel(d);
    const std::string discName = cp1251ToUtf8(disc->text());
    for (int f = 0; f < disc->childCount(); ++f) {
      const AviInfoData* film = disc->child(f)->record();
      if (!film)
        continue;
      first = true;
      for (const auto& field : kFilmFields) {
        if (!first)
          out += ',';
        first = false;
        // The disc's name comes from the tree node, not from the film's own field, and is
        // converted once per disc.
        appendField(out,
                    field.is(&AviInfoData::DiscName) ? discName : cp1251ToUtf8(field.text(*film)));
      }
      out += kEol;
    }
  }
  return out;
}

}  // namespace kestrova

#include "reports/csv_report.h"

#include "catalog/film_fields.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kEol = "\r\n";

void appendField(std::string& out, std::string_view utf8) {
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
        appendField(out, field.member == &AviInfoData::DiscName
                             ? discName
                             : cp1251ToUtf8(film->*field.member));
      }
      out += kEol;
    }
  }
  return out;
}

}  // namespace kestrova

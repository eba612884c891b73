#include "reports/report_collation.h"

#include "catalog/upper_case_rus.h"

namespace kestrova {
namespace {

constexpr char kSmallYo = '\xB8';
constexpr char kCapitalYo = '\xA8';
constexpr char kCapitalIe = '\xC5';
// Folded keys hold capitals only, so this byte (я) never occurs in them; Е followed by
// it sorts after every Е-word and before Ж, where Ё belongs.
constexpr char kAfterEveryLetter = '\xFF';

}  // namespace

std::string reportSortKey(std::string_view line) {
  std::string key;
  key.reserve(line.size());
  for (char c : line) {
    if (c == kSmallYo || c == kCapitalYo) {
      key += kCapitalIe;
      key += kAfterEveryLetter;
    } else {
      key += upperCaseRusByte(c);
    }
  }
  return key;
}

int compareReportLines(std::string_view a, std::string_view b) {
  const int r = reportSortKey(a).compare(reportSortKey(b));
  return (r > 0) - (r < 0);
}

}  // namespace kestrova

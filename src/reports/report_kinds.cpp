/*
 * Keeps one constant table with a row per report kind, each ending in a pointer to a small
 * function that adapts the common input to that report's generator. Lookups hand out references
 * into the table, and the save dialog's list and its filter string are both derived from its rows,
 * so the two stay in the same order.
 */
#include "reports/report_kinds.h"

#include <algorithm>

#include "reports/browse_page.h"
#include "reports/csv_report.h"
#include "reports/report_file.h"

namespace kestrova {
namespace {

// The two calls pick different overloads. With neither order given, the empty collation is passed
// on, and the text report falls back to the locale's order.
std::string writeText(const ReportInput& in) {
  return in.sortKey ? textReport(in.tree, in.brief, in.sortKey)
                    : textReport(in.tree, in.brief, in.collation);
}

std::string writeHtml(const ReportInput& in) {
  return htmlReport(in.tree, in.brief);
}

std::string writeBrowsePage(const ReportInput& in) {
  return browsePageWithFrames(in.tree, in.catalogPath);
}

std::string writeCatalogTable(const ReportInput& in) {
  return csvReport(in.tree);
}

// The table's spans point into these arrays, so they need static storage. ".html" belongs to the
// HTML report here, which is why the browse page's row, though its own extension is ".html", lists
// no names.
constexpr std::string_view kNamedByText[] = {".txt"};
constexpr std::string_view kNamedByHtml[] = {".htm", ".html"};
constexpr std::string_view kNamedByTable[] = {".csv"};

constexpr ReportKindInfo kReportKinds[] = {
    {ReportKind::Text, "--txt", kTextReportExtension, kNamedByText, "txt", "текст",
     "текстовый отчёт", "a text list", false, true, false, ReportButton::Text, writeText},
    {ReportKind::Html, "--html", kHtmlReportExtension, kNamedByHtml, "htm", "страница",
     "HTML-страница", "an HTML page", false, true, false, ReportButton::Page, writeHtml},
    {ReportKind::BrowsePage,
     "--browse",
     kBrowsePageExtension,
     {},
     "Страница каталога",
     "страница каталога",
     "страница каталога для просмотра, с кадрами фильмов",
     "a page to browse the whole catalog in a web browser: one file that loads nothing else, "
     "each film's first frame beside its row and all six on a click",
     true,
     false,
     true,
     ReportButton::Page,
     writeBrowsePage},
    {ReportKind::CatalogTable, "--csv", kCsvReportExtension, kNamedByTable, "csv", "таблица",
     "таблица CSV",
     "a CSV table; a text cell that begins with =, +, -, @, TAB or CR (and is not a number) "
     "gets a leading \"'\", so that a spreadsheet never runs it as a formula",
     true, false, false, ReportButton::Text, writeCatalogTable},
};

}  // namespace

std::span<const ReportKindInfo> reportKinds() {
  return kReportKinds;
}

// Matches on the `kind` field, not on the position, so rows may be reordered; but the first row is
// also the answer for an unlisted value.
const ReportKindInfo& reportKind(ReportKind kind) {
  for (const ReportKindInfo& k : kReportKinds) {
    if (k.kind == kind)
      return k;
  }
  return kReportKinds[0];
}

std::vector<const ReportKindInfo*> reportDialogKinds(ReportButton button) {
  std::vector<const ReportKindInfo*> brief, whole;
  for (const ReportKindInfo& k : kReportKinds) {
    if (!k.wholeCatalog)
      brief.push_back(&k);
    else if (k.button == button)
      whole.push_back(&k);
  }
  // Puts the page before the text report, the reverse of the table's order; being stable, the sort
  // leaves rows that compare equal in table order.
  std::stable_sort(brief.begin(), brief.end(), [](const auto* a, const auto* b) {
    return a->button == ReportButton::Page && b->button != ReportButton::Page;
  });
  brief.insert(brief.end(), whole.begin(), whole.end());
  return brief;
}

std::string reportDialogFilters(ReportButton button) {
  std::string filters;
  // For the Text button this gives "htm|*.htm|txt|*.txt|csv|*.csv"; the filter at position n is
  // the kind at position n of reportDialogKinds.
  for (const ReportKindInfo* k : reportDialogKinds(button)) {
    if (!filters.empty())
      filters += '|';
    filters += std::string(k->filterLabel) + "|*" + std::string(k->extension);
  }
  return filters;
}

}  // namespace kestrova

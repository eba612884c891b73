#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/catalog_tree.h"
#include "catalog/options.h"
#include "reports/reports.h"

namespace kestrova {

// The reports a catalog can be written as.
enum class ReportKind {
  Text,          // the text report, brief on request
  Html,          // the HTML report, brief on request
  BrowsePage,    // the whole catalog as a page to browse, with its frames
  CatalogTable,  // the whole catalog as a CSV table
};

// Which of the window's two report buttons offers a kind in its save dialog.
enum class ReportButton { Page, Text };

// What a report is made from.
struct ReportInput {
  const CatalogTree& tree;
  const Options& options;
  bool brief = false;
  // The catalog file whose frames folder a page carries; empty for none.
  std::string catalogPath;
  // The text report's order: the key when given, else the collation.
  TextCollation collation = {};
  ReportSortKey sortKey = {};
};

// One kind of report: everything the command line, the window and the shell completion know
// of it. Texts are UTF-8.
struct ReportKindInfo {
  ReportKind kind;
  std::string_view option;     // the report command's switch: "--txt"
  std::string_view extension;  // added to a name without one: ".txt"
  // Further extensions by which a name alone chooses this kind on the command line.
  std::span<const std::string_view> namedBy;
  std::string_view filterLabel;  // the save dialog's filter: "txt"
  std::string_view noun;         // the command line's word for it: "текст"
  std::string_view help;         // the switch's line in --help
  std::string_view manual;       // the switch's sentence in the man page, in English
  bool wholeCatalog;             // every film with every field, never brief
  bool cp1251;                   // a Windows-1251 file (converted for a terminal or a pipe)
  bool takesFrames;              // may carry the films' frames
  ReportButton button;           // the window's button whose dialog offers it
  std::string (*write)(const ReportInput& input);
};

// Every kind, in the order the command line lists them.
std::span<const ReportKindInfo> reportKinds();
const ReportKindInfo& reportKind(ReportKind kind);

// The kinds a report button's save dialog offers, in its filters' order: the two brief
// reports (the page first, as the dialog always had them), then the whole-catalog kinds of
// that button.
std::vector<const ReportKindInfo*> reportDialogKinds(ReportButton button);
// Those kinds as the dialog's filters: "label|*.ext|label|*.ext…".
std::string reportDialogFilters(ReportButton button);

}  // namespace kestrova

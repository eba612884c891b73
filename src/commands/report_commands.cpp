#include "commands/captions.h"
#include "commands/main_commands.h"
#include "commands/messages.h"
#include "reports/browse_page.h"
#include "reports/csv_report.h"
#include "reports/report_file.h"
#include "reports/reports.h"
#include "store/atomic_file.h"

// "Создать TXT" and "Создать HTML": one save dialog for both, which offers the path last
// chosen in either. Each button's dialog has a third filter: the whole catalog as a CSV
// table (text button) or as a page to browse (HTML button), with the frames kept beside the
// catalog file.

namespace kestrova {
namespace {

constexpr int kHtmFilter = 0;
constexpr int kTxtFilter = 1;
constexpr int kWholeCatalogFilter = 2;

}  // namespace

void MainCommands::createReport(int filterIndex, const char* extension, bool text) {
  const auto chosen =
      ui_.chooseReportTarget(text ? captions::kTextReportFilter : captions::kHtmlReportFilter,
                             filterIndex, lastReportPath_);
  if (!chosen)
    return;
  lastReportPath_ = chosen->path;
  const bool wholeCatalog = chosen->filterIndex == kWholeCatalogFilter;
  const std::string_view defaultExtension =
      !wholeCatalog ? std::string_view(extension)
                    : (text ? kCsvReportExtension : kBrowsePageExtension);
  const std::string target = withDefaultExtension(chosen->path, defaultExtension);
  try {
    const CatalogTree& tree = catalog_.tree();
    const bool brief = options_.EasyGenCB;
    std::string bytes;
    if (wholeCatalog) {
      bytes = text ? csvReport(tree) : browsePageWithFrames(tree, dataFileName_);
    } else if (!text) {
      bytes = htmlReport(tree, brief);
    } else {
      bytes = reportSortKey_ ? textReport(tree, brief, reportSortKey_)
                             : textReport(tree, brief, reportCollation_);
    }
    writeReportFile(target, bytes);
  } catch (const StoreError& e) {
    ui_.showError(e.what());
    return;
  }
  setStatus(std::string(messages::kReportPrefix) + chosen->path +
            std::string(messages::kReportSuffix));
}

void MainCommands::CreateTxtBtnClick() {
  createReport(kTxtFilter, ".txt", true);
}

void MainCommands::CreateHtmBtnClick() {
  createReport(kHtmFilter, ".htm", false);
}

}  // namespace kestrova

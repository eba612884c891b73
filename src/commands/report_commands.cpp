#include "commands/main_commands.h"
#include "commands/messages.h"
#include "reports/report_file.h"
#include "reports/reports.h"
#include "store/atomic_file.h"

// "Создать TXT" and "Создать HTML": one save dialog for both, which offers the path last
// chosen in either.

namespace kestrova {
namespace {

constexpr int kHtmFilter = 0;
constexpr int kTxtFilter = 1;

}  // namespace

void MainCommands::createReport(int filterIndex, const char* extension, bool text) {
  const auto chosen = ui_.chooseReportFile(filterIndex, lastReportPath_);
  if (!chosen)
    return;
  lastReportPath_ = *chosen;
  const std::string target = withDefaultExtension(*chosen, extension);
  try {
    const CatalogTree& tree = catalog_.tree();
    const bool brief = options_.EasyGenCB;
    writeReportFile(target, !text            ? htmlReport(tree, brief)
                            : reportSortKey_ ? textReport(tree, brief, reportSortKey_)
                                             : textReport(tree, brief, reportCollation_));
  } catch (const StoreError& e) {
    ui_.showError(e.what());
    return;
  }
  setStatus(std::string(messages::kReportPrefix) + *chosen + std::string(messages::kReportSuffix));
}

void MainCommands::CreateTxtBtnClick() {
  createReport(kTxtFilter, ".txt", true);
}

void MainCommands::CreateHtmBtnClick() {
  createReport(kHtmFilter, ".htm", false);
}

}  // namespace kestrova

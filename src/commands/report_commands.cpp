#include "commands/main_commands.h"
#include "commands/messages.h"
#include "reports/report_file.h"
#include "reports/report_kinds.h"

// "Создать TXT" and "Создать HTML": one save dialog for both, which offers the path last
// chosen in either. Each button's dialog offers the two brief reports, then the
// whole-catalog kinds of that button (the table of report kinds says which); a brief filter
// writes the button's own report whichever of the two is chosen.

namespace kestrova {

void MainCommands::createReport(ReportKind own) {
  const ReportButton button = reportKind(own).button;
  const std::vector<const ReportKindInfo*> kinds = reportDialogKinds(button);
  int ownFilter = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i]->kind == own)
      ownFilter = static_cast<int>(i);
  }
  const auto chosen =
      ui_.chooseReportTarget(reportDialogFilters(button), ownFilter, lastReportPath_);
  if (!chosen)
    return;
  lastReportPath_ = chosen->path;
  const ReportKindInfo* kind = &reportKind(own);
  if (chosen->filterIndex >= 0 && static_cast<std::size_t>(chosen->filterIndex) < kinds.size() &&
      kinds[static_cast<std::size_t>(chosen->filterIndex)]->wholeCatalog)
    kind = kinds[static_cast<std::size_t>(chosen->filterIndex)];
  const std::string target = withDefaultExtension(chosen->path, kind->extension);
  if (const std::string problem = session_.writeReport(kind->kind, target); !problem.empty()) {
    ui_.showError(problem);
    return;
  }
  setStatus(std::string(messages::kReportPrefix) + chosen->path +
            std::string(messages::kReportSuffix));
}

void MainCommands::CreateTxtBtnClick() {
  createReport(ReportKind::Text);
}

void MainCommands::CreateHtmBtnClick() {
  createReport(ReportKind::Html);
}

}  // namespace kestrova

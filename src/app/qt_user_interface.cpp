#include "qt_user_interface.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "app_paths.h"
#include "qt_text.h"

namespace kestrova {

const QString QtUserInterface::kAviFilter = QStringLiteral("Файлы в формате AVI (*.avi)");
const QString QtUserInterface::kCatalogFilter =
    QStringLiteral("Файлы базы данных программы (*.ini *.pkb)");
const QString QtUserInterface::kHtmFilter = QStringLiteral("htm (*.htm)");
const QString QtUserInterface::kTxtFilter = QStringLiteral("txt (*.txt)");

namespace {

// Boxes have no owner window, as the catalog's questions always had; the application
// modality still keeps the main window from taking input meanwhile.
int showBox(QMessageBox::Icon icon, const QString& caption, const std::string& text,
            QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, caption, fromUtf8(text), buttons);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec();
}

}  // namespace

bool QtUserInterface::askYesNo(const std::string& text, const std::string& caption) {
  return showBox(QMessageBox::NoIcon, fromUtf8(caption), text,
                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUserInterface::showInfo(const std::string& text) {
  showBox(QMessageBox::NoIcon, QStringLiteral("Kestrova"), text, QMessageBox::Ok);
}

void QtUserInterface::showError(const std::string& text) {
  showBox(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok);
}

std::optional<std::string> QtUserInterface::chooseOpenFile(const QString& filter,
                                                           QString& lastPath) {
  QFileDialog dialog(owner_, QString(), lastPath, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!lastPath.isEmpty())
    dialog.selectFile(lastPath);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  lastPath = dialog.selectedFiles().constFirst();
  return toUtf8(lastPath);
}

std::optional<std::string> QtUserInterface::chooseAviFile() {
  return chooseOpenFile(kAviFilter, lastAviPath_);
}

std::optional<std::string> QtUserInterface::chooseCatalogFile() {
  return chooseOpenFile(kCatalogFilter, lastCatalogPath_);
}

std::optional<std::string> QtUserInterface::chooseReportFile(int filterIndex,
                                                             const std::string& initialPath) {
  const QStringList filters{kHtmFilter, kTxtFilter};
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.value(filterIndex, kHtmFilter));
  // The report commands add the extension themselves, and replace a file without asking.
  dialog.setDefaultSuffix(QString());
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!initialPath.empty())
    dialog.selectFile(fromUtf8(initialPath));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return toUtf8(dialog.selectedFiles().constFirst());
}

void QtUserInterface::openUrl(const std::string& url) {
  const QString address = fromUtf8(url);
  QUrl target(address, QUrl::StrictMode);
  // A bare file name is a document that ships with the program (the user manual).
  if (target.scheme().isEmpty()) {
    const QString shipped =
        QFileInfo(address).isAbsolute() ? QString() : shippedDocumentPath(address);
    target = QUrl::fromLocalFile(shipped.isEmpty() ? address : shipped);
  }
  // Nothing is reported when no program takes the page.
  QDesktopServices::openUrl(target);
}

}  // namespace kestrova

#include "moc_qt_user_interface.cpp"

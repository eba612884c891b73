/*
 * Puts the commands' questions to the user as modal Qt boxes and file dialogs, turning UTF-8
 * messages into QString on the way in and chosen paths back into UTF-8 on the way out. A call that
 * shows a box or dialog blocks until it is closed, and a dismissed file dialog comes back as
 * nullopt. The two open dialogs share a helper that remembers the last path of each kind and can
 * be answered in advance through nextFile_; the two report calls share another that also tells
 * which filter was picked.
 */
#include "qt_user_interface.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <utility>

#include "app_paths.h"
#include "commands/open_filters.h"
#include "control_texts.h"
#include "qt_text.h"
#include "window_fit.h"

namespace kestrova {

namespace {

// "description|*.a;*.b|…" as Qt writes it: "description (*.a *.b)", one entry per pair.
QStringList qtFilters(std::string_view filter) {
  const QStringList parts = qtext(filter).split(QLatin1Char('|'));
  QStringList filters;
  // Steps over description and pattern together, so "A|*.a;*.b|B|*.c" gives "A (*.a *.b)" and "B
  // (*.c)". A last description without its pattern is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    filters << QStringLiteral("%1 (%2)").arg(
        parts[i], parts[i + 1].split(QLatin1Char(';')).join(QLatin1Char(' ')));
  }
  return filters;
}

// A message box fixes its own size from its text, whatever the screen; this one then gives
// the screen the last word: never taller or wider than the screen's free area, and the user
// may resize it.
class ScreenMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  bool event(QEvent* event) override {
    // The base class must go first: it fixes the size while handling these events, and fitScreen()
    // then loosens what it set.
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
      fitScreen();
    return handled;
  }

 private:
  void fitScreen() {
    const QScreen* shown = screen();
    if (!shown)
      return;
    // The title bar and borders also take up screen space, so they come off the free area. With
    // 800x600 free and a 10x40 frame, the room is 790x560, and a 900x500 box shrinks to 790x500.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = shown->availableGeometry().size() - frame;
    // A fixed size has equal minimum and maximum, so the minimum has to drop before resize() below
    // can make the box smaller. It is also held to the current size, so that lowering the limit
    // never enlarges the box.
    setMinimumSize(minimumSizeHint().boundedTo(room).boundedTo(size()));
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (width() > room.width() || height() > room.height())
      resize(size().boundedTo(room));
    // The sizes just set ask for a new layout, which would fix the size again.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  }
};

// Boxes have no owner window, as the catalog's questions always had; the application
// modality still keeps the main window from taking input meanwhile.
int showBox(QMessageBox::Icon icon, const QString& caption, const std::string& text,
            QMessageBox::StandardButtons buttons) {
  ScreenMessageBox box(icon, caption, fromUtf8(text), buttons);
  box.setWindowModality(Qt::ApplicationModal);
  keepOnScreen(box);
  return box.exec();
}

}  // namespace

bool QtUserInterface::askYesNo(const std::string& text, const std::string& caption) {
  // Esc or the close button counts as No, since No is the only button here that can stand for a
  // refusal.
  return showBox(QMessageBox::NoIcon, fromUtf8(caption), text,
                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

UserInterface::Answer QtUserInterface::askYesNoCancel(const std::string& text,
                                                      const std::string& caption) {
  ScreenMessageBox box(QMessageBox::NoIcon, fromUtf8(caption), fromUtf8(text),
                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  box.setWindowModality(Qt::ApplicationModal);
  box.setDefaultButton(QMessageBox::Yes);
  // Esc and the box's own close button keep everything as it is.
  box.setEscapeButton(QMessageBox::Cancel);
  keepOnScreen(box);
  // Cancel shares the default branch with every other result, so only an explicit Yes or No is
  // passed on as one.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

UserInterface::ChangedFileAnswer QtUserInterface::askFileChanged(const std::string& text) {
  ScreenMessageBox box(QMessageBox::Warning, QStringLiteral("Сообщение"), fromUtf8(text),
                       QMessageBox::NoButton);
  box.setWindowModality(Qt::ApplicationModal);
  box.setInformativeText(QStringLiteral(
      "«Объединить» примет то, что другая программа добавила, удалила и изменила, сохранит "
      "ваши изменения и запишет каталог; фильм, изменённый обеими, останется в вашей версии, "
      "а файл с другой версией — рядом, как резервная копия. «Заменить» запишет каталог "
      "поверх файла, сохранив прежний файл рядом; «Отмена» ничего не записывает."));
  QPushButton* merge = box.addButton(QStringLiteral("Объединить"), QMessageBox::AcceptRole);
  merge->setObjectName(QStringLiteral("MergeButton"));
  QPushButton* replace = box.addButton(QStringLiteral("Заменить"), QMessageBox::DestructiveRole);
  replace->setObjectName(QStringLiteral("ReplaceButton"));
  QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  box.setDefaultButton(merge);
  box.setEscapeButton(cancel);
  keepOnScreen(box);
  box.exec();
  // These buttons are not standard ones, so the answer comes from comparing clickedButton() with
  // the pointers kept above, not from the value of exec(). Whatever is neither merge nor replace
  // ends as Cancel.
  if (box.clickedButton() == merge)
    return ChangedFileAnswer::Merge;
  if (box.clickedButton() == replace)
    return ChangedFileAnswer::Replace;
  return ChangedFileAnswer::Cancel;
}

std::optional<std::string> QtUserInterface::chooseCatalogSaveFile(const std::string& initialPath) {
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(qtFilters(captions::kCatalogFilter));
  // Added when the typed name has no extension: "films" comes back as "films.pkb".
  dialog.setDefaultSuffix(QStringLiteral("pkb"));
  // Only the file name is suggested; the folder part of initialPath is not used here, unlike in
  // chooseReportTarget().
  if (!initialPath.empty())
    dialog.selectFile(QFileInfo(fromUtf8(initialPath)).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return toUtf8(dialog.selectedFiles().constFirst());
}

void QtUserInterface::showInfo(const std::string& text) {
  showBox(QMessageBox::NoIcon, qtext(captions::kInfoBoxCaption), text, QMessageBox::Ok);
}

void QtUserInterface::showError(const std::string& text) {
  showBox(QMessageBox::Critical, qtext(captions::kErrorBoxCaption), text, QMessageBox::Ok);
}

// lastPath is both input and output: it gives the dialog its starting place and receives the
// accepted file. A cancelled dialog leaves it as it was.
std::optional<std::string> QtUserInterface::chooseOpenFile(const QString& filter,
                                                           QString& lastPath) {
  if (!nextFile_.isEmpty()) {
    // The prepared answer serves one call only: exchange() empties nextFile_, so the following
    // call shows a dialog again. The path is remembered just as if the user had picked it.
    lastPath = std::exchange(nextFile_, QString());
    return toUtf8(lastPath);
  }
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
  // The QFileDialog constructor takes its filters as one string parted by ";;", unlike
  // setNameFilters(), which takes the list.
  return chooseOpenFile(qtFilters(filmOpenFilter()).join(QStringLiteral(";;")), lastAviPath_);
}

std::optional<std::string> QtUserInterface::chooseCatalogFile() {
  return chooseOpenFile(qtFilters(catalogOpenFilter()).join(QStringLiteral(";;")),
                        lastCatalogPath_);
}

std::optional<std::string> QtUserInterface::chooseReportFile(int filterIndex,
                                                             const std::string& initialPath) {
  // Same dialog as chooseReportTarget(), with the report filters; the index of the filter the user
  // ended on is dropped, and only the path is returned.
  auto chosen = chooseReportTarget(captions::kReportFilter, filterIndex, initialPath);
  if (!chosen)
    return std::nullopt;
  return std::move(chosen->path);
}

std::optional<UserInterface::ReportChoice> QtUserInterface::chooseReportTarget(
    std::string_view filterText, int filterIndex, const std::string& initialPath) {
  const QStringList filters = qtFilters(filterText);
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  // filterIndex counts from 0 over the description and pattern pairs. An index outside the list
  // falls back to the first filter, and an empty list gives an empty name.
  dialog.selectNameFilter(filters.value(filterIndex, filters.value(0)));
  // The report commands add the extension themselves, and replace a file without asking.
  dialog.setDefaultSuffix(QString());
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!initialPath.empty())
    dialog.selectFile(fromUtf8(initialPath));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  // The filter's position is found by its text in the same list the dialog was given, so the
  // result counts from 0 like filterIndex. Two identical entries would both give the position of
  // the first.
  return ReportChoice{toUtf8(dialog.selectedFiles().constFirst()),
                      static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

void QtUserInterface::openUrl(const std::string& url) {
  const QString address = fromUtf8(url);
  QUrl target(address, QUrl::StrictMode);
  // A bare file name is a document that ships with the program (the user manual).
  if (target.scheme().isEmpty()) {
    // An absolute path skips the search among the shipped documents. A relative name such as
    // "manual.html" is looked up there first, and when that finds nothing the name itself is
    // opened as a local file. An address that has a scheme, such as "https:", never gets here.
    const QString shipped =
        QFileInfo(address).isAbsolute() ? QString() : shippedDocumentPath(address);
    target = QUrl::fromLocalFile(shipped.isEmpty() ? address : shipped);
  }
  // Nothing is reported when no program takes the page.
  QDesktopServices::openUrl(target);
}

}  // namespace kestrova

#include "moc_qt_user_interface.cpp"

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "session/user_interface.h"

namespace kestrova {

// The commands' questions, boxes and file dialogs as Qt widgets. The state notifications
// become signals that the main window turns into a refresh of its widgets.
class QtUserInterface : public QObject, public UserInterface {
  Q_OBJECT

 public:
  // The window that file dialogs and web pages belong to (the main window).
  void setOwner(QWidget* owner) { owner_ = owner; }

  // The next AVI or catalog file dialog answers `path` without being shown, so that a
  // dropped file or a recent catalog goes through the very command the dialog belongs to.
  // An empty path takes back an answer that no dialog used.
  void answerNextFileDialog(const QString& path) { nextFile_ = path; }

  bool askYesNo(const std::string& text, const std::string& caption) override;
  Answer askYesNoCancel(const std::string& text, const std::string& caption) override;
  ChangedFileAnswer askFileChanged(const std::string& text) override;
  std::optional<std::string> chooseCatalogSaveFile(const std::string& initialPath) override;
  void showInfo(const std::string& text) override;
  void showError(const std::string& text) override;
  std::optional<std::string> chooseAviFile() override;
  std::optional<std::string> chooseCatalogFile() override;
  std::optional<ReportChoice> chooseReportTarget(std::string_view filters, int filterIndex,
                                                 const std::string& initialPath) override;
  std::optional<std::string> chooseReportFile(int filterIndex,
                                              const std::string& initialPath) override;
  void openUrl(const std::string& url) override;

  void formChanged() override { emit formRefreshNeeded(); }
  void statusChanged() override { emit statusRefreshNeeded(); }
  void tooltipsChanged() override { emit tooltipsRefreshNeeded(); }

 signals:
  void formRefreshNeeded();
  void statusRefreshNeeded();
  void tooltipsRefreshNeeded();

 private:
  std::optional<std::string> chooseOpenFile(const QString& filter, QString& lastPath);

  QPointer<QWidget> owner_;
  QString lastAviPath_;
  QString lastCatalogPath_;
  QString nextFile_;
};

}  // namespace kestrova

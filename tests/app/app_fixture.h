#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app_test_support.h"
#include "main_form.h"
#include "program.h"

namespace kestrova::test {

// The whole program on a catalog in a fresh folder, its main window shown.
class ProgramFixture {
 public:
  static void setUpOnce() {
    QStandardPaths::setTestModeEnabled(true);
    // What the program remembers between runs (window place, recent catalogs) goes to a
    // folder of this test program's own, so that tests running side by side do not meet.
    static QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    setUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  }

  // Starts on `catalogPath`, by default films.pkb in the test's folder.
  void start(const QString& catalogPath = {}) {
    program_ = std::make_unique<Program>(catalogPath.isEmpty() ? path(QStringLiteral("films.pkb"))
                                                               : catalogPath);
    program_->mainForm().show();
    QVERIFY(QTest::qWaitForWindowExposed(&program_->mainForm()));
  }

  // Ends the program and starts a new one, the test's folder kept: a restart.
  void restart(const QString& catalogPath = {}) {
    program_.reset();
    start(catalogPath);
  }

  void stop() {
    program_.reset();
    dir_.reset();
  }

  Program& program() { return *program_; }
  MainForm& window() { return program_->mainForm(); }
  MainCommands& commands() { return program_->commands(); }
  QString path(const QString& name) {
    if (!dir_)
      dir_ = std::make_unique<QTemporaryDir>();
    return dir_->filePath(name);
  }

  template <typename T>
  T* find(const char* name) {
    return window().findChild<T*>(QString::fromLatin1(name));
  }
  // Clicks the window's button of this name, as a user does.
  void click(const char* name) {
    auto* button = find<QAbstractButton>(name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<Program> program_;
};

}  // namespace kestrova::test

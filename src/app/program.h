#pragma once

#include <QString>
#include <memory>

#include "commands/main_commands.h"
#include "qt_user_interface.h"

class QApplication;

namespace kestrova {

class MainForm;
class OptionsForm;
class SearchForm;

// The application's name, title, icon, look and Qt's own Russian texts (the "Да" and
// "Нет" of the question boxes, the file dialogs).
void setUpApplication(QApplication& app);

// The desktop program: the commands and their three windows, created in the order the
// program always had (main window, search dialog, options dialog), then the catalog
// initialisation. The main window is not shown yet.
class Program {
 public:
  // `catalogPath` empty: startCatalogPath().
  explicit Program(const QString& catalogPath = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  MainCommands& commands() { return commands_; }
  QtUserInterface& ui() { return ui_; }
  MainForm& mainForm() { return *mainForm_; }
  SearchForm& searchForm() { return *searchForm_; }
  OptionsForm& optionsForm() { return *optionsForm_; }

 private:
  QtUserInterface ui_;
  MainCommands commands_;
  std::unique_ptr<MainForm> mainForm_;
  std::unique_ptr<SearchForm> searchForm_;
  std::unique_ptr<OptionsForm> optionsForm_;
};

// The catalog opened at start when none is named: the store's default beside the program,
// or the user's data folder when the program's folder cannot be written.
QString defaultCatalogPath();

// The catalog opened at start when none is named: the default one, or, when that does not
// exist, the catalog opened last if it is still there.
QString startCatalogPath();

}  // namespace kestrova

#pragma once

#include <QCheckBox>
#include <QDialog>

namespace kestrova {

class MainCommands;

// "Настройки": the options as check boxes. A tick changes the option at once; there
// is no OK or Cancel. However the dialog is closed, the commands hear of it (the tree is
// put in name order when sorting is on).
class OptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit OptionsForm(MainCommands& commands, QWidget* parent = nullptr);

  // Shows the options as they are now (a catalog load sets them).
  void refresh();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  MainCommands& commands_;
  QCheckBox* sortCB_;
  QCheckBox* addToDiscCB_;
  QCheckBox* remDiscCB_;
  QCheckBox* autoSaveCB_;
  QCheckBox* easyGenCB_;
  bool refreshing_ = false;
};

}  // namespace kestrova

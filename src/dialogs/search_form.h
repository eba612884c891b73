#pragma once

#include <QDialog>
#include <QLineEdit>

namespace kestrova {

class MainCommands;

// "Найти": finds discs and films by a piece of their name and selects them in the main
// window's tree. The text and the search position last from one showing to the next.
class SearchForm : public QDialog {
  Q_OBJECT

 public:
  explicit SearchForm(MainCommands& commands, QWidget* parent = nullptr);

  // The text searched for, which lasts from one showing to the next ("Далее" reads it).
  QString searchText() const { return edit_->text(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  MainCommands& commands_;
  QLineEdit* edit_;
};

}  // namespace kestrova

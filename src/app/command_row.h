#pragma once

#include <QFrame>
#include <QList>

class QGridLayout;
class QPushButton;

namespace kestrova {

// The row of command buttons under the panels. Where the window is too narrow for them
// side by side (a small screen at a large scale) they go in two rows, so that none is cut.
class CommandRow : public QFrame {
 public:
  explicit CommandRow(QWidget* parent = nullptr);

  void addButton(QPushButton* button);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The width the buttons need in one row.
  int oneRowWidth() const;
  void arrange(int columns);

  QGridLayout* grid_ = nullptr;
  QList<QPushButton*> buttons_;
  int columns_ = 0;
};

}  // namespace kestrova

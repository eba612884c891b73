#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace kestrova {

// The label of the Apply control: reports the mouse to the control.
class ApplyLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  void entered();
  void left();
  void pressed();
  void released();
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// "Применить": the picture ApplyBtnImg with the label ApplyBtnLbl over it. The mouse over
// the label shows the hover picture held by the hidden ApplyHoverImg; pressing any button
// moves label and picture down one pixel, releasing it moves them back up; a click of the
// left button is the command. It takes the keyboard focus in its turn after the last file
// field; Space, Enter and Return there are the command too. A push button underneath, so
// that a screen reader announces it as one; the pictures paint it, not the style.
class ApplyControl : public QPushButton {
  Q_OBJECT

 public:
  explicit ApplyControl(QWidget* parent = nullptr);

  // The field reset: takes a new copy of the picture that ApplyBtnImg shows now.
  void takeNormalPicture();

  void ApplyBtnLblMouseEnter();
  void ApplyBtnLblMouseLeave();
  void ApplyBtnLblMouseDown();
  void ApplyBtnLblMouseUp();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void showFocus(bool focused);

  QLabel* image_;
  QLabel* hoverImage_;
  ApplyLabel* label_;
  QPixmap normalPicture_;
};

}  // namespace kestrova

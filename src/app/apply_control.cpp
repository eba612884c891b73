/*
 * Builds a push button out of child labels and turns the mouse events of the top one into button
 * behaviour. That label lies over the picture, so it gets the mouse first and reports it by
 * signals; the control answers by swapping the picture, shifting it by a pixel or calling
 * QAbstractButton::click. Keys and focus go to the control itself, which holds the focus policy.
 * Mouse and keyboard both end in the button's ordinary clicked signal.
 */
#include "apply_control.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "control_texts.h"
#include "pictures.h"

namespace kestrova {
namespace {

constexpr QSize kPictureSize(120, 32);

}  // namespace

void ApplyLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  emit entered();
}

void ApplyLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  emit left();
}

void ApplyLabel::mousePressEvent(QMouseEvent* event) {
  // Accepting keeps the event from going on to the push button underneath.
  event->accept();
  emit pressed();
}

void ApplyLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  // Sent for whichever button was released, so that the shift made by the press is undone even
  // when no click follows.
  emit released();
  // The position was taken before the label moved back; only a release over it clicks.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

ApplyControl::ApplyControl(QWidget* parent)
    : QPushButton(captionOf("ApplyBtnLbl"), parent),
      image_(new QLabel(this)),
      hoverImage_(new QLabel(this)),
      label_(new ApplyLabel(captionOf("ApplyBtnLbl"), this)) {
  setObjectName(QStringLiteral("ApplyControl"));
  // One pixel of room below for the press.
  setFixedSize(kPictureSize + QSize(0, 1));
  const qreal ratio = devicePixelRatioF();

  image_->setObjectName(QStringLiteral("ApplyBtnImg"));
  image_->setGeometry(QRect(QPoint(0, 0), kPictureSize));
  image_->setPixmap(picture(QStringLiteral("apply-normal"), kPictureSize, ratio));

  hoverImage_->setObjectName(QStringLiteral("ApplyHoverImg"));
  hoverImage_->setPixmap(picture(QStringLiteral("apply-hover"), kPictureSize, ratio));
  hoverImage_->hide();

  label_->setObjectName(QStringLiteral("ApplyBtnLbl"));
  label_->setToolTip(hintOf("ApplyBtnLbl"));
  label_->setAlignment(Qt::AlignCenter);
  label_->setGeometry(QRect(QPoint(0, 0), kPictureSize));
  label_->setCursor(Qt::PointingHandCursor);
  QFont font = label_->font();
  font.setBold(true);
  label_->setFont(font);
  showFocus(false);
  label_->raise();
  setFocusPolicy(Qt::StrongFocus);
  // In a dialog an auto-default button could be pressed by Enter typed in another field.
  setAutoDefault(false);
  setToolTip(hintOf("ApplyBtnLbl"));
  setAccessibleName(captionOf("ApplyBtnLbl"));
  setAccessibleDescription(hintOf("ApplyBtnLbl"));

  connect(label_, &ApplyLabel::entered, this, &ApplyControl::ApplyBtnLblMouseEnter);
  connect(label_, &ApplyLabel::left, this, &ApplyControl::ApplyBtnLblMouseLeave);
  connect(label_, &ApplyLabel::pressed, this, &ApplyControl::ApplyBtnLblMouseDown);
  connect(label_, &ApplyLabel::released, this, &ApplyControl::ApplyBtnLblMouseUp);
  connect(label_, &ApplyLabel::clicked, this, &QAbstractButton::click);

  // Has to come after image_ got its pixmap: this copy is what leaving the label puts back.
  takeNormalPicture();
}

void ApplyControl::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      // A key held down sends repeats; the first press alone gives the command.
      if (!event->isAutoRepeat())
        click();
      return;
    default:
      // Goes past QPushButton's own key handling; QWidget ignores the key, so it travels on to the
      // parent.
      QWidget::keyPressEvent(event);
  }
}

void ApplyControl::keyReleaseEvent(QKeyEvent* event) {
  // The press has clicked already; the button's own release would click once more.
  if (event->key() == Qt::Key_Space) {
    event->accept();
    return;
  }
  QPushButton::keyReleaseEvent(event);
}

void ApplyControl::paintEvent(QPaintEvent* /*event*/) {
  // The pictures and the label are children and paint themselves.
}

void ApplyControl::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  showFocus(true);
}

void ApplyControl::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  showFocus(false);
}

// Both styles have a border of 1px and the same margin, so the text stays in place when the focus
// comes or goes.
void ApplyControl::showFocus(bool focused) {
  // A dotted frame inside the picture marks the focus, as on a button.
  label_->setStyleSheet(focused ? QStringLiteral("color: white; background: transparent; "
                                                 "border: 1px dotted white; margin: 4px;")
                                : QStringLiteral("color: white; background: transparent; "
                                                 "border: 1px solid transparent; margin: 4px;"));
}

void ApplyControl::takeNormalPicture() {
  normalPicture_ = image_->pixmap();
}

void ApplyControl::ApplyBtnLblMouseEnter() {
  image_->setPixmap(hoverImage_->pixmap());
}

void ApplyControl::ApplyBtnLblMouseLeave() {
  image_->setPixmap(normalPicture_);
}

// The shift is relative, so a press needs its release: y goes from 0 to 1 and back to 0. The
// control is 33 pixels high for a picture of 32, which leaves room for it.
void ApplyControl::ApplyBtnLblMouseDown() {
  label_->move(label_->pos() + QPoint(0, 1));
  image_->move(image_->pos() + QPoint(0, 1));
}

void ApplyControl::ApplyBtnLblMouseUp() {
  label_->move(label_->pos() - QPoint(0, 1));
  image_->move(image_->pos() - QPoint(0, 1));
}

}  // namespace kestrova

#include "moc_apply_control.cpp"

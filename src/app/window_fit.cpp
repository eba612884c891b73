#include "window_fit.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kestrova {
namespace {

QSize frameSize(const QMargins& frame) {
  return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

}  // namespace

QSize fittedMinimumSize(const QSize& natural, const QRect& available, const QMargins& frame) {
  return natural.boundedTo(available.size() - frameSize(frame)).expandedTo(QSize(1, 1));
}

QRect fittedGeometry(const QRect& wanted, const QRect& available, const QMargins& frame) {
  const QSize size = wanted.size().boundedTo(available.size() - frameSize(frame));
  // The frame's top-left corner, kept inside the free area on every side.
  const int x = std::clamp(wanted.x() - frame.left(), available.left(),
                           available.right() + 1 - size.width() - frame.left() - frame.right());
  const int y = std::clamp(wanted.y() - frame.top(), available.top(),
                           available.bottom() + 1 - size.height() - frame.top() - frame.bottom());
  return {QPoint(x + frame.left(), y + frame.top()), size};
}

void fitOnScreen(QWidget& window, const QSize& natural) {
  const QScreen* screen = window.screen();
  if (!screen)
    return;
  const QRect available = screen->availableGeometry();
  const QRect frameRect = window.frameGeometry();
  const QRect inner = window.geometry();
  const QMargins frame(inner.left() - frameRect.left(), inner.top() - frameRect.top(),
                       frameRect.right() - inner.right(), frameRect.bottom() - inner.bottom());
  window.setMinimumSize(fittedMinimumSize(natural, available, frame));
  if (window.isMaximized() || window.isFullScreen())
    return;
  const QRect fitted = fittedGeometry(inner, available, frame);
  if (fitted != inner)
    window.setGeometry(fitted);
}

QSize FittingScrollArea::sizeHint() const {
  const int f = 2 * frameWidth();
  return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
}

}  // namespace kestrova

#include "moc_window_fit.cpp"

/*
 * Keeps windows within the free area of their screen. keepOnScreen hangs an event filter on a
 * window; on each show and screen change it calls fitOnScreen, which measures the frame and
 * applies the two pure size calculations. The scroll area at the end asks for its content's full
 * size, so that the fitting alone decides what has to scroll.
 */
#include "window_fit.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace kestrova {
namespace {

QSize frameSize(const QMargins& frame) {
  return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

// Fits its window whenever it is shown; a child of the window, so it goes with it.
class ScreenKeeper : public QObject {
 public:
  explicit ScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Show) {
      fit();
      // Some windows settle their own size as they show (a message box, after its text):
      // once they have, the screen has the last word.
      QTimer::singleShot(0, this, [this] { fit(); });
      // The native window handle may not exist before the window is shown, so the connection waits
      // for a show; the flag keeps later shows from adding another.
      if (!followsScreen_ && window_.windowHandle()) {
        followsScreen_ = true;
        connect(window_.windowHandle(), &QWindow::screenChanged, this, [this] { fit(); });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void fit() { fitOnScreen(window_, window_.minimumSizeHint()); }

  QWidget& window_;
  bool followsScreen_ = false;
};

}  // namespace

void keepOnScreen(QWidget& window) {
  constexpr const char* kKept = "kestrovaKeptOnScreen";
  // The property marks a window that already has its keeper, so calling this twice adds no second
  // filter.
  if (window.property(kKept).toBool())
    return;
  window.setProperty(kKept, true);
  new ScreenKeeper(window);
}

// With 1000x700 free and a frame of 10 by 35 in all, a natural 800x900 becomes 800x665. The result
// is never below 1x1.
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
  // Set before the geometry, since an older, larger minimum would stop the window from shrinking.
  // A maximized or full-screen window gets the minimum too, but keeps its geometry.
  window.setMinimumSize(fittedMinimumSize(natural, available, frame));
  if (window.isMaximized() || window.isFullScreen())
    return;
  const QRect fitted = fittedGeometry(inner, available, frame);
  if (fitted != inner)
    window.setGeometry(fitted);
}

// QScrollArea's own hint is capped; this one is the content's hint plus the frame on both sides.
QSize FittingScrollArea::sizeHint() const {
  const int f = 2 * frameWidth();
  return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
}

}  // namespace kestrova

#include "moc_window_fit.cpp"

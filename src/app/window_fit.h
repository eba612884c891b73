#pragma once

#include <QMargins>
#include <QRect>
#include <QScrollArea>
#include <QSize>

class QWidget;

namespace kestrova {

// How a window of `natural` size fits the screen: the smaller of that size and the screen's
// free area less the window's frame. Content the window cannot show then scrolls.
QSize fittedMinimumSize(const QSize& natural, const QRect& available, const QMargins& frame);

// The window's inner geometry `wanted` moved and, where it must be, shrunk so that the whole
// window, frame and title bar included, lies inside the screen's free area.
QRect fittedGeometry(const QRect& wanted, const QRect& available, const QMargins& frame);

// Applies both to a shown top-level window on its present screen.
void fitOnScreen(QWidget& window, const QSize& natural);

// Keeps `window` (a dialog, a message box, a window of its own) wholly on its screen each
// time it is shown and when it moves to another screen: moved in, shrunk to the screen's
// free area where it must be, and resizable down to what its layout needs or the screen
// allows, whichever is smaller. Content that needs more then scrolls or squeezes.
void keepOnScreen(QWidget& window);

// A scroll area that asks for its whole content: the window lays out as if there were no
// scroll area and scrolls only what does not fit.
class FittingScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override;
};

}  // namespace kestrova

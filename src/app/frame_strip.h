#pragma once

#include <QDialog>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace kestrova {

// A film's frames as a row of thumbnails under the file fields; hidden when the film has
// none. A click on a thumbnail opens the frame at full size. The row scrolls sideways
// rather than widen the window: the strip takes the width the fields have and asks for none.
class FrameStrip : public QWidget {
  Q_OBJECT

 public:
  explicit FrameStrip(QWidget* parent = nullptr);

  // Shows the frames at these paths (JPEG files), in order, of the film `title`; none hides
  // the strip.
  void showFrames(const QStringList& paths, const QString& title = {});
  const QStringList& paths() const { return paths_; }

  // Opens the viewer on frame `index`; what a click on a thumbnail does.
  void openFrame(int index);

 private:
  QScrollArea* scroll_ = nullptr;
  QHBoxLayout* row_ = nullptr;
  QString title_;
  QStringList paths_;
  QList<qint64> stamps_;  // modification times, so a frame taken anew is shown anew
};

// One frame at its full size (smaller only where the screen is), under the film's title;
// Esc closes, Left and Right step through the film's frames.
class FrameViewer : public QDialog {
  Q_OBJECT

 public:
  FrameViewer(QStringList paths, int index, const QString& title, QWidget* parent = nullptr);
  int index() const { return index_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showFrame(int index);

  QStringList paths_;
  int index_ = 0;
  QLabel* title_ = nullptr;
  QLabel* picture_ = nullptr;
};

}  // namespace kestrova

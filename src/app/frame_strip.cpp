/*
 * Shows a film's frames as a strip of clickable thumbnails and opens the chosen one in a dialog
 * that pages through them with the arrow keys. The strip rebuilds its buttons only when the paths
 * or the files' modification times differ from the last call. Each button carries its index into
 * the path list, and the viewer takes its own copy of that list, so it keeps working when the
 * strip moves on to another film.
 */
#include "frame_strip.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include <QVBoxLayout>
#include "window_fit.h"

namespace kestrova {
namespace {

// Pictures are scaled to this width. The height set aside is 72 * 3 / 4 = 54, used for the strip
// itself and for the button of a picture that could not be loaded.
constexpr int kThumbWidth = 72;

}  // namespace

FrameStrip::FrameStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrameStrip"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 4, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("FrameScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* thumbs = new QWidget(scroll_);
  thumbs->setObjectName(QStringLiteral("FrameRow"));
  row_ = new QHBoxLayout(thumbs);
  row_->setContentsMargins(0, 0, 0, 0);
  row_->setSpacing(4);
  scroll_->setWidget(thumbs);
  layout->addWidget(scroll_);
  // Room for a row of thumbnails and the scroll bar under it; the strip keeps its height
  // when a film has no frames, so the form does not jump, but gives up its width.
  setFixedHeight(kThumbWidth * 3 / 4 + 14 + scroll_->horizontalScrollBar()->sizeHint().height());
  setMinimumWidth(0);
  // Ignored lets the layout squeeze the strip below its size hint; retaining the size when hidden
  // is what holds the height once hide() is called.
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  hide();
}

void FrameStrip::showFrames(const QStringList& paths, const QString& title) {
  // Set before the early return below, so the viewer gets the new title even when the frames are
  // unchanged.
  title_ = title;
  QList<qint64> stamps;
  // The times catch a frame file rewritten under the same name, which the paths alone would not
  // show.
  for (const QString& p : paths)
    stamps.append(QFileInfo(p).lastModified().toMSecsSinceEpoch());
  if (paths == paths_ && stamps == stamps_)
    return;
  paths_ = paths;
  stamps_ = stamps;
  // takeAt hands the item over to the caller, so the item and its button are both deleted here.
  // The closing stretch has no widget, and deleting null does nothing.
  while (QLayoutItem* item = row_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (int i = 0; i < paths_.size(); ++i) {
    auto* thumb = new QToolButton(row_->parentWidget());
    thumb->setObjectName(QStringLiteral("Frame%1").arg(i + 1));
    thumb->setAutoRaise(true);
    const QPixmap picture(paths_[i]);
    const QPixmap small =
        picture.isNull() ? QPixmap() : picture.scaledToWidth(kThumbWidth, Qt::SmoothTransformation);
    thumb->setIcon(small);
    thumb->setIconSize(small.isNull() ? QSize(kThumbWidth, kThumbWidth * 3 / 4) : small.size());
    thumb->setToolTip(QStringLiteral("Кадр %1 из %2").arg(i + 1).arg(paths_.size()));
    thumb->setAccessibleName(thumb->toolTip());
    // The captured index stays right because the buttons are remade whenever paths_ changes.
    connect(thumb, &QToolButton::clicked, this, [this, i] { openFrame(i); });
    row_->addWidget(thumb);
  }
  row_->addStretch(1);
  setVisible(!paths_.isEmpty());
}

void FrameStrip::openFrame(int index) {
  if (index < 0 || index >= paths_.size())
    return;
  auto* viewer = new FrameViewer(paths_, index, title_, window());
  // open() returns at once while the dialog is still showing, so the viewer lives on the heap and
  // deletes itself on closing.
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->open();
}

FrameViewer::FrameViewer(QStringList paths, int index, const QString& title, QWidget* parent)
    : QDialog(parent), paths_(std::move(paths)) {
  setObjectName(QStringLiteral("FrameViewer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The film's title in full, above the frame: wrapped when the frame is narrower than it.
  title_ = new QLabel(title, this);
  title_->setObjectName(QStringLiteral("FrameTitle"));
  title_->setWordWrap(true);
  title_->setAlignment(Qt::AlignCenter);
  title_->setContentsMargins(8, 6, 8, 6);
  title_->setTextFormat(Qt::PlainText);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setVisible(!title.isEmpty());
  layout->addWidget(title_);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("FramePicture"));
  picture_->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture_, 1, Qt::AlignCenter);
  showFrame(index);
  // Comes after showFrame, which gives the dialog its size.
  keepOnScreen(*this);
}

void FrameViewer::showFrame(int index) {
  // Paging stops at both ends: Left on the first frame shows the first again. The list must not be
  // empty, or the upper bound would fall below the lower; openFrame sees to that by refusing an
  // index outside the list.
  index_ = std::clamp(index, 0, static_cast<int>(paths_.size()) - 1);
  QPixmap picture(paths_.value(index_));
  if (!picture.isNull()) {
    // At its own size; a frame larger than the screen is shown as large as the screen lets,
    // the title and the window's frame kept in view.
    if (const QScreen* shown = screen()) {
      // The title wraps, so its height is asked for at the picture's width. With 1040 available
      // and a title 30 high, the picture may take 1040 - 48 - 30 = 962.
      const QSize room = shown->availableGeometry().size() -
                         QSize(16, 48 + title_->heightForWidth(picture.width()));
      if (picture.width() > room.width() || picture.height() > room.height())
        picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    picture_->setPixmap(picture);
    picture_->setFixedSize(picture.size());
    // Wide enough for the title on one line when the screen has room for it.
    const int titleWidth = title_->fontMetrics().horizontalAdvance(title_->text()) + 24;
    int width = std::max(picture.width(), titleWidth);
    if (const QScreen* shown = screen())
      width = std::min(width, shown->availableGeometry().width() - 16);
    // The title gets at least the picture's width and at most the screen's, less the margin. For a
    // picture 640 wide on a screen of 1920, a title needing 900 gets 900, one needing 2500 gets
    // 1904 and wraps, and one needing 300 gets 640.
    title_->setMinimumWidth(std::max(picture.width(), std::min(width, titleWidth)));
  }
  setWindowTitle(QStringLiteral("Кадр %1 из %2 — ←/→ листать, Esc закрыть")
                     .arg(index_ + 1)
                     .arg(paths_.size()));
  // Fits the dialog to the new frame, so paging to a smaller one shrinks it again.
  adjustSize();
}

void FrameViewer::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      showFrame(index_ - 1);
      return;
    case Qt::Key_Right:
      showFrame(index_ + 1);
      return;
    default:
      QDialog::keyPressEvent(event);  // Esc closes
  }
}

}  // namespace kestrova

#include "moc_frame_strip.cpp"

#include "frame_strip.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {
namespace {

constexpr int kThumbWidth = 72;

}  // namespace

FrameStrip::FrameStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrameStrip"));
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(0, 4, 0, 0);
  row_->setSpacing(4);
  // The strip keeps its place when a film has no frames, so the form does not jump.
  setMinimumHeight(kThumbWidth * 3 / 4 + 14);
  QSizePolicy policy = sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  setSizePolicy(policy);
  hide();
}

void FrameStrip::showFrames(const QStringList& paths) {
  QList<qint64> stamps;
  for (const QString& p : paths)
    stamps.append(QFileInfo(p).lastModified().toMSecsSinceEpoch());
  if (paths == paths_ && stamps == stamps_)
    return;
  paths_ = paths;
  stamps_ = stamps;
  while (QLayoutItem* item = row_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (int i = 0; i < paths_.size(); ++i) {
    auto* thumb = new QToolButton(this);
    thumb->setObjectName(QStringLiteral("Frame%1").arg(i + 1));
    thumb->setAutoRaise(true);
    const QPixmap picture(paths_[i]);
    const QPixmap small =
        picture.isNull() ? QPixmap() : picture.scaledToWidth(kThumbWidth, Qt::SmoothTransformation);
    thumb->setIcon(small);
    thumb->setIconSize(small.isNull() ? QSize(kThumbWidth, kThumbWidth * 3 / 4) : small.size());
    thumb->setToolTip(QStringLiteral("Кадр %1 из %2").arg(i + 1).arg(paths_.size()));
    connect(thumb, &QToolButton::clicked, this, [this, i] { openFrame(i); });
    row_->addWidget(thumb);
  }
  row_->addStretch(1);
  setVisible(!paths_.isEmpty());
}

void FrameStrip::openFrame(int index) {
  if (index < 0 || index >= paths_.size())
    return;
  auto* viewer = new FrameViewer(paths_, index, window());
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->open();
}

FrameViewer::FrameViewer(QStringList paths, int index, QWidget* parent)
    : QDialog(parent), paths_(std::move(paths)) {
  setObjectName(QStringLiteral("FrameViewer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("FramePicture"));
  picture_->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture_);
  showFrame(index);
}

void FrameViewer::showFrame(int index) {
  index_ = std::clamp(index, 0, static_cast<int>(paths_.size()) - 1);
  const QPixmap picture(paths_.value(index_));
  picture_->setPixmap(picture);
  if (!picture.isNull())
    picture_->setFixedSize(picture.size());
  setWindowTitle(QStringLiteral("Кадр %1 из %2 — ←/→ листать, Esc закрыть")
                     .arg(index_ + 1)
                     .arg(paths_.size()));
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

/*
 * Sits as an event filter on each registered widget and sees drags before the widget does. A drag
 * that dropTargetOf recognises is accepted and consumed here; anything else goes on to the widget.
 */
#include "drop_receiver.h"

#include <QDropEvent>
#include <QWidget>

namespace kestrova {

DropReceiver::DropReceiver(QObject* parent) : QObject(parent) {}

void DropReceiver::receiveOn(QWidget* widget) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
}

bool DropReceiver::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QObject::eventFilter(watched, event);
  auto* drag = static_cast<QDropEvent*>(event);
  const DropTarget target = dropTargetOf(drag->mimeData());
  if (target.kind == DropTarget::Kind::None)
    return QObject::eventFilter(watched, event);
  drag->acceptProposedAction();
  if (type == QEvent::Drop) {
    // The target is captured by value, since the event and its data may be gone when the queued
    // call runs.
    QMetaObject::invokeMethod(
        this, [this, target] { emit dropped(target); }, Qt::QueuedConnection);
  }
  return true;
}

}  // namespace kestrova

#include "moc_drop_receiver.cpp"

/*
 * Draws a named SVG resource into a pixmap of the requested size and screen pixel ratio, and
 * gathers four sizes of one drawing into an icon.
 */
#include "pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace kestrova {
namespace {

QString resourcePath(const QString& name) {
  return QStringLiteral(":/pictures/%1.svg").arg(name);
}

}  // namespace

QPixmap picture(const QString& name, QSize size, qreal devicePixelRatio) {
  QSvgRenderer renderer(resourcePath(name));
  QPixmap pixmap(size * devicePixelRatio);
  pixmap.fill(Qt::transparent);
  if (renderer.isValid()) {
    QPainter painter(&pixmap);
    renderer.render(&painter);
  }
  // At ratio 2 a side of 16 was painted with 32 real pixels; this keeps its layout size at 16.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon pictureIcon(const QString& name) {
  QIcon icon;
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  for (int side : {16, 24, 32, 48})
    icon.addPixmap(picture(name, QSize(side, side), ratio));
  return icon;
}

}  // namespace kestrova

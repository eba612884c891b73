#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace kestrova {

// The program's own drawings, kept as SVG in the Qt resources under ":/pictures/".
// Rendered with QtSvg directly, so no image-format plugin is needed at run time.
QPixmap picture(const QString& name, QSize size, qreal devicePixelRatio = 1.0);
QIcon pictureIcon(const QString& name);

}  // namespace kestrova

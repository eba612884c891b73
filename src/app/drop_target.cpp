/*
 * Sorts dragged data into a kind and an absolute path by a chain of checks, where the first match
 * wins. A folder is tested before the suffix, so a folder named "old.ini" is still a folder, and
 * "FILMS.PKB" counts as a catalog because the suffix is lowered.
 */
#include "drop_target.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace kestrova {

DropTarget dropTargetOf(const QMimeData* mime) {
  // One thing at a time: each command takes one file or folder.
  if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
    return {};
  const QUrl url = mime->urls().constFirst();
  if (!url.isLocalFile())
    return {};
  const QFileInfo file(url.toLocalFile());
  if (!file.exists())
    return {};
  const QString path = file.absoluteFilePath();
  if (file.isDir())
    return {DropTarget::Kind::Folder, path};
  const QString suffix = file.suffix().toLower();
  if (suffix == QLatin1String("pkb") || suffix == QLatin1String("ini"))
    return {DropTarget::Kind::Catalog, path};
  if (file.isFile())
    return {DropTarget::Kind::Video, path};
  return {};
}

}  // namespace kestrova

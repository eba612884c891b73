#include "catalog_file_watch.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace kestrova {

CatalogFileWatch::CatalogFileWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), recheck_(new QTimer(this)) {
  recheck_->setSingleShot(true);
  recheck_->setInterval(200);
  connect(watcher_, &QFileSystemWatcher::fileChanged, recheck_, qOverload<>(&QTimer::start));
  connect(watcher_, &QFileSystemWatcher::directoryChanged, recheck_, qOverload<>(&QTimer::start));
  connect(recheck_, &QTimer::timeout, this, &CatalogFileWatch::settled);
}

void CatalogFileWatch::watch(const QString& file) {
  if (file.isEmpty() || file == file_)
    return;
  if (!watcher_->files().isEmpty())
    watcher_->removePaths(watcher_->files());
  if (!watcher_->directories().isEmpty())
    watcher_->removePaths(watcher_->directories());
  file_ = file;
  // The folder as well: a save puts a new file in place of the watched one.
  watcher_->addPath(QFileInfo(file).absolutePath());
  if (QFileInfo::exists(file))
    watcher_->addPath(file);
}

void CatalogFileWatch::settled() {
  // The watch of a file replaced by rename follows the old file: watch the new one.
  if (!file_.isEmpty()) {
    watcher_->removePath(file_);
    if (QFileInfo::exists(file_))
      watcher_->addPath(file_);
  }
  if (QApplication::activeModalWidget()) {
    recheck_->start();
    return;
  }
  emit touched();
}

}  // namespace kestrova

#include "moc_catalog_file_watch.cpp"

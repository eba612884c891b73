#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace kestrova {

// Watches the open catalog's file for another program's save. A save is a rename and a
// few folder changes at once; `touched` comes once they have settled, and never while a
// question or a dialog is open, since the user is then in the middle of something.
class CatalogFileWatch : public QObject {
  Q_OBJECT

 public:
  explicit CatalogFileWatch(QObject* parent = nullptr);

  // Follows `file` from now on (an absolute path); the same file again changes nothing.
  void watch(const QString& file);

 signals:
  void touched();

 private:
  void settled();

  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* recheck_ = nullptr;
  QString file_;
};

}  // namespace kestrova

/*
 * Reads and writes a few values in the user's native settings store. Every call opens its own
 * short-lived QSettings, which writes its changes out when it is destroyed, so nothing is cached
 * here between calls.
 */
#include "user_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace kestrova {
namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kRecentKey = QStringLiteral("recent/catalogs");

QSettings store() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrova"),
                   QStringLiteral("kestrova"));
}

}  // namespace

QByteArray UserSettings::windowGeometry() {
  return store().value(kGeometryKey).toByteArray();
}

void UserSettings::setWindowGeometry(const QByteArray& geometry) {
  store().setValue(kGeometryKey, geometry);
}

QStringList UserSettings::recentCatalogs() {
  QStringList paths = store().value(kRecentKey).toStringList();
  // Empty entries go before the cut, so that they take no place among the ten.
  paths.removeAll(QString());
  if (paths.size() > kRecentCatalogs)
    paths.resize(kRecentCatalogs);
  return paths;
}

void UserSettings::addRecentCatalog(const QString& path) {
  if (path.isEmpty())
    return;
  // Made absolute first, so that a relative and a full path to one place count as the same entry.
  // Opening the third of ten again only moves it to the front; a new one pushes out the last.
  const QString full = QFileInfo(path).absoluteFilePath();
  QStringList paths = recentCatalogs();
  paths.removeAll(full);
  paths.prepend(full);
  if (paths.size() > kRecentCatalogs)
    paths.resize(kRecentCatalogs);
  store().setValue(kRecentKey, paths);
}

void UserSettings::clearRecentCatalogs() {
  store().remove(kRecentKey);
}

}  // namespace kestrova

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kestrova {

// What the desktop program remembers for the user between runs, apart from the catalog:
// the main window's place and size and the catalogs opened last. They live in the user's
// config folder ($XDG_CONFIG_HOME/Kestrova/kestrova.conf, normally ~/.config), never in the
// catalog file, which may be shared.
class UserSettings {
 public:
  static constexpr int kRecentCatalogs = 10;

  static QByteArray windowGeometry();
  static void setWindowGeometry(const QByteArray& geometry);

  // Full paths, the last opened first.
  static QStringList recentCatalogs();
  // Puts `path` first, dropping an older entry of the same file and any beyond ten.
  static void addRecentCatalog(const QString& path);
  static void clearRecentCatalogs();
};

}  // namespace kestrova

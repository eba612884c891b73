/*
 * Rebuilds the menu from the stored paths as it is about to show, one entry a path, then a command
 * that empties the list. Choosing an entry only emits openRequested; opening the catalog is left
 * to whoever listens.
 */
#include "recent_catalogs_menu.h"

#include <QDir>
#include <QFileInfo>

#include "user_settings.h"

namespace kestrova {

RecentCatalogsMenu::RecentCatalogsMenu(QWidget* parent) : QMenu(parent) {
  setObjectName(QStringLiteral("RecentCatalogsMenu"));
  setToolTipsVisible(true);
  connect(this, &QMenu::aboutToShow, this, &RecentCatalogsMenu::fill);
}

void RecentCatalogsMenu::fill() {
  clear();
  const QStringList paths = UserSettings::recentCatalogs();
  for (const QString& path : paths) {
    const QFileInfo file(path);
    // The two-argument arg() fills both places in one pass, so a "%2" inside a file name stays as
    // it is.
    QString text = QStringLiteral("%1   (%2)")
                       .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
    // A single "&" would mark a mnemonic: "R&B.ini" goes in as "R&&B.ini" and shows with one.
    QAction* item = addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setData(path);
    item->setToolTip(path);
    // A catalog on a disc that is not in the drive comes back with the disc.
    item->setEnabled(file.isFile());
    connect(item, &QAction::triggered, this, [this, path] { emit openRequested(path); });
  }
  if (paths.isEmpty())
    addAction(QStringLiteral("Недавних каталогов нет"))->setEnabled(false);
  addSeparator();
  QAction* clearAll = addAction(QStringLiteral("Очистить список"));
  clearAll->setObjectName(QStringLiteral("ClearRecentCatalogs"));
  clearAll->setEnabled(!paths.isEmpty());
  connect(clearAll, &QAction::triggered, this, [] { UserSettings::clearRecentCatalogs(); });
}

}  // namespace kestrova

#include "moc_recent_catalogs_menu.cpp"

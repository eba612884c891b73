/*
 * Finds file locations by testing the disk: both functions prefer a file that already exists, and
 * they differ in what they return when none does.
 */
#include "app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrova {

QString startupCatalogPath(const QString& programCatalog) {
  const QFileInfo catalog(programCatalog);
  if (catalog.exists())
    return catalog.absoluteFilePath();

  const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // Makes the folder alone; the returned path may name a catalog that does not exist yet.
  QDir().mkpath(dataFolder);
  return QDir(dataFolder).filePath(catalog.fileName());
}

QString shippedDocumentPath(const QString& fileName) {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  const QString candidates[] = {
      programFolder.filePath(QStringLiteral("../share/doc/kestrova/") + fileName),
      programFolder.filePath(QStringLiteral("doc/") + fileName),
  };
  for (const QString& candidate : candidates) {
    if (QFileInfo::exists(candidate))
      return QFileInfo(candidate).absoluteFilePath();
  }
  return {};
}

}  // namespace kestrova

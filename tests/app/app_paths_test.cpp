// Where the program looks for its catalog and its manual.
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app_paths.h"

using namespace kestrova;

class AppPathsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
  }

  void catalogStaysBesideAProgramWhoseFolderCanBeWritten() {
    QTemporaryDir dir;
    const QString beside = dir.filePath(QStringLiteral("kestrova.pkb"));
    QCOMPARE(startupCatalogPath(beside), beside);
  }

  void catalogMovesToTheUsersDataFolderOtherwise() {
    // A folder that cannot be written to; root may write anywhere, so use one that is not
    // there at all.
    QTemporaryDir dir;
    const QString unwritable = dir.filePath(QStringLiteral("gone/kestrova.pkb"));
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir(dataFolder).removeRecursively();

    const QString path = startupCatalogPath(unwritable);
    QCOMPARE(path, QDir(dataFolder).filePath(QStringLiteral("kestrova.pkb")));
    QVERIFY(QFileInfo(dataFolder).isDir());
  }

  void manualIsFoundBesideTheProgram() {
    const QString manual = shippedDocumentPath(QStringLiteral("manual.html"));
    QVERIFY(!manual.isEmpty());
    QVERIFY(QFileInfo(manual).isAbsolute());
    QVERIFY(shippedDocumentPath(QStringLiteral("no-such-document.html")).isEmpty());
  }
};

QTEST_MAIN(AppPathsTest)
#include "app_paths_test.moc"

// Where the program looks for its catalog and its manual.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app_paths.h"

using namespace kestrova;

// Checks two lookups: where the program opens its catalog at start, and where it finds a document
// shipped with it. The catalog tests hand startupCatalogPath the path a catalog beside the program
// would have, with and without a file there, and compare the answer. An existing file wins;
// otherwise the path leads to the user's data folder. initTestCase must run first, because it
// moves that folder to a test location.
class AppPathsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setApplicationName(QStringLiteral("Kestrova"));
  }

  void aCatalogBesideTheProgramIsAPortableCopyAndStays() {
    QTemporaryDir dir;
    const QString beside = dir.filePath(QStringLiteral("kestrova.pkb"));
    QFile file(beside);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(startupCatalogPath(beside), beside);
  }

  // Whether the program's folder can be written or not (a build tree that `make clean`
  // empties, /usr/local/bin as root, /usr/bin), the catalog lives with the user's data.
  void otherwiseTheCatalogLivesInTheUsersDataFolder_data() {
    QTest::addColumn<QString>("programFolder");
    QTest::newRow("writable build folder") << QString();
    QTest::newRow("folder that is not there") << QStringLiteral("gone");
  }

  void otherwiseTheCatalogLivesInTheUsersDataFolder() {
    QFETCH(QString, programFolder);
    QTemporaryDir dir;
    const QString programCatalog =
        QDir(dir.filePath(programFolder)).filePath(QStringLiteral("kestrova.pkb"));
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Deletes the whole data folder, which is harmless to the user's own catalog only because
    // initTestCase turned test mode on. Starting without the folder makes the isDir check below
    // prove that startupCatalogPath creates it.
    QDir(dataFolder).removeRecursively();

    const QString path = startupCatalogPath(programCatalog);
    QCOMPARE(path, QDir(dataFolder).filePath(QStringLiteral("kestrova.pkb")));
    QVERIFY(QFileInfo(dataFolder).isDir());
    QVERIFY(!QFileInfo::exists(programCatalog));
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

// Recent catalogs and files dropped on the main window. The program runs as the user runs
// it, with its settings in $XDG_CONFIG_HOME, pointed at a fresh folder for this test, so
// that "after a restart" means a new program reading what the last one wrote there.
#include <QAction>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QToolButton>

#include "app_fixture.h"
#include "catalog_model.h"
#include "dialogs/review_model.h"
#include "dialogs/scan_dialog.h"
#include "drop_target.h"
#include "qt_text.h"
#include "scan/scan_fixtures.h"
#include "user_settings.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

QString sampleCatalog() {
  return QStringLiteral(KESTROVA_TEST_DATA "/store/sample_catalog.pkb");
}

std::unique_ptr<QMimeData> urlsOf(const QStringList& paths) {
  auto mime = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& path : paths)
    urls << (path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
  mime->setUrls(urls);
  // File managers offer the paths as text too; a text box must not take them.
  mime->setText(paths.join(QLatin1Char('\n')));
  return mime;
}

// Drags `paths` over `target` and drops them there, as a file manager does; true when the
// window took the drop.
bool drop(QWidget* target, const QStringList& paths) {
  const auto mime = urlsOf(paths);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent dropped(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &dropped);
  return dropped.isAccepted();
}

}  // namespace

class RecentAndDropTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  QMenu* recentMenu() {
    auto* menu = f_.find<QMenu>("RecentCatalogsMenu");
    emit menu->aboutToShow();  // the menu is filled as it opens
    return menu;
  }
  // The recent entries: path, or "-" before a disabled one.
  QStringList recentEntries() {
    QStringList out;
    for (QAction* a : recentMenu()->actions()) {
      if (!a->data().toString().isEmpty())
        out << (a->isEnabled() ? QString() : QStringLiteral("-")) + a->data().toString();
    }
    return out;
  }
  QAction* clearAction() {
    return recentMenu()->findChild<QAction*>(QStringLiteral("ClearRecentCatalogs"));
  }
  QString copyOfSample(const QString& name) {
    const QString path = f_.path(name);
    QFile::remove(path);
    QFile::copy(sampleCatalog(), path);
    return path;
  }

 private slots:
  void initTestCase() {
    QVERIFY(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
    setUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  }
  void init() { UserSettings::clearRecentCatalogs(); }
  void cleanup() { f_.stop(); }

  void dropsAreSortedByWhatTheyAre() {
    const QString folder = f_.path(QStringLiteral("disc"));
    QDir().mkpath(folder);
    const QString catalog = copyOfSample(QStringLiteral("films.PKB"));
    const QString plain = f_.path(QStringLiteral("films.ini"));
    QFile(plain).open(QIODevice::WriteOnly);
    const QString film = f_.path(QStringLiteral("film.mkv"));
    QFile(film).open(QIODevice::WriteOnly);
    using Kind = DropTarget::Kind;
    const struct {
      QStringList paths;
      Kind kind;
    } cases[] = {
        {{folder}, Kind::Folder},
        {{catalog}, Kind::Catalog},
        {{plain}, Kind::Catalog},
        {{film}, Kind::Video},
        {{film, catalog}, Kind::None},  // one thing at a time
        {{f_.path(QStringLiteral("gone.avi"))}, Kind::None},
        {{QStringLiteral("https://example.org/film.avi")}, Kind::None},
    };
    for (const auto& c : cases) {
      const auto mime = urlsOf(c.paths);
      const DropTarget target = dropTargetOf(mime.get());
      QVERIFY2(target.kind == c.kind, qPrintable(c.paths.join(QLatin1Char(' '))));
      if (c.kind != Kind::None)
        QCOMPARE(target.path, QFileInfo(c.paths.constFirst()).absoluteFilePath());
    }
    QCOMPARE(dropTargetOf(nullptr).kind, Kind::None);
  }

  void aDroppedVideoIsOpenedAsOpenAviDoes() {
    f_.start();
    const QString avi = QStringLiteral(KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi");
    // Dropped on a text box: the window takes it, the box does not paste the path.
    auto* title = f_.find<QLineEdit>("TitleEdit");
    QVERIFY(drop(title, {avi}));
    QTRY_COMPARE(title->text(), QStringLiteral("xvid_mp3_25fps"));
    QVERIFY(!f_.find<QLineEdit>("FileSizeEdit")->text().isEmpty());

    // A file the probe cannot read: the error box of "Открыть AVI".
    const QString junk = f_.path(QStringLiteral("junk.avi"));
    QFile file(junk);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a RIFF file");
    file.close();
    BoxSeen seen;
    answerNextBox(QMessageBox::Ok, &seen);
    QVERIFY(drop(&f_.window(), {junk}));
    QTRY_VERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QVERIFY(seen.text.startsWith(QStringLiteral("Невозможно открыть ") + junk));
    QCOMPARE(title->text(), QStringLiteral("xvid_mp3_25fps"));

    // Refused: nothing happens, no box.
    QVERIFY(!drop(&f_.window(), {avi, junk}));

    // A dragged text is still the text box's to paste.
    auto* size = f_.find<QLineEdit>("FileSizeEdit");
    size->clear();
    QMimeData text;
    text.setText(QStringLiteral("700 МБ"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(size, &enter);
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(size, &dropped);
    QCOMPARE(size->text(), QStringLiteral("700 МБ"));
  }

  void aDroppedFolderIsAddedAsAWholeDisc() {
    const QString folder = f_.path(QStringLiteral("FILMS"));
    writeSmallAvi(toUtf8(folder) + "/Matrix.avi");
    f_.start();
    QString proposed;
    int rows = -1;
    whenModal<ScanDialog>([&](ScanDialog* dialog) {
      QVERIFY(QTest::qWaitFor([dialog] { return dialog->reviewModel() != nullptr; }, 20000));
      rows = dialog->reviewModel()->rowCount();
      proposed = dialog->findChild<QLineEdit*>(QStringLiteral("ScanDiscNameEdit"))->text();
      dialog->reject();
    });
    QVERIFY(drop(&f_.window(), {folder}));
    QTRY_COMPARE(rows, 1);
    QCOMPARE(proposed, QStringLiteral("FILMS"));
  }

  void aDroppedCatalogIsOpenedAndRemembered() {
    f_.start();
    const QString catalog = copyOfSample(QStringLiteral("other.pkb"));
    QVERIFY(drop(&f_.window(), {catalog}));
    QTRY_COMPARE(f_.window().statusText(),
                 QStringLiteral("Файл ( ") + catalog + QStringLiteral(" ) - открыт"));
    QCOMPARE(f_.window().model().rowCount(), 3);
    QCOMPARE(fromUtf8(f_.commands().DataFileName()), catalog);
    QCOMPARE(recentEntries(), QStringList{catalog});
  }

  void aCatalogGivenOnTheCommandLineIsRemembered() {
    // What a file manager does: the program started on the catalog the user double-clicked.
    const QString catalog = copyOfSample(QStringLiteral("argument.pkb"));
    f_.start(catalog);
    QCOMPARE(fromUtf8(f_.commands().DataFileName()), catalog);
    QCOMPARE(recentEntries(), QStringList{catalog});
  }

  void recentCatalogsOutliveTheProgram() {
    f_.start();
    const QString a = copyOfSample(QStringLiteral("a.pkb"));
    const QString b = copyOfSample(QStringLiteral("b.pkb"));
    const QString c = copyOfSample(QStringLiteral("c.pkb"));
    for (const QString& path : {a, b, c, a})
      f_.window().openCatalog(path);
    QCOMPARE(recentEntries(), (QStringList{a, c, b}));  // the last opened first, once each

    // A catalog that is gone (a disc not in the drive) is shown, but cannot be chosen.
    QFile::remove(c);
    QCOMPARE(recentEntries(), (QStringList{a, QStringLiteral("-") + c, b}));

    // Choosing one opens it.
    for (QAction* item : recentMenu()->actions()) {
      if (item->data().toString() == b) {
        item->trigger();
        break;
      }
    }
    QCOMPARE(fromUtf8(f_.commands().DataFileName()), b);

    // A new program finds the list where the last one left it, in the user's config folder.
    f_.restart();
    QCOMPARE(recentEntries(), (QStringList{b, a, QStringLiteral("-") + c}));
    const QString settingsFile =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kestrova/kestrova.conf");
    QCOMPARE(QSettings(settingsFile, QSettings::IniFormat)
                 .value(QStringLiteral("recent/catalogs"))
                 .toStringList(),
             (QStringList{b, a, c}));
  }

  void aRestartWithoutACatalogOpensTheLastOne() {
    const QString a = copyOfSample(QStringLiteral("last.pkb"));
    UserSettings::addRecentCatalog(a);
    // The program's own catalog must not exist for the recent one to be taken.
    QVERIFY(!QFileInfo::exists(defaultCatalogPath()));
    QCOMPARE(startCatalogPath(), a);
    // A last catalog that is gone leaves the default.
    QFile::remove(a);
    QCOMPARE(startCatalogPath(), defaultCatalogPath());
  }

  void theListKeepsTenAndCanBeCleared() {
    f_.start();
    QStringList opened;
    for (int i = 0; i < 12; ++i) {
      opened.prepend(copyOfSample(QStringLiteral("catalog %1.pkb").arg(i)));
      f_.window().openCatalog(opened.constFirst());
    }
    QCOMPARE(recentEntries(), opened.mid(0, 10));
    QVERIFY(clearAction()->isEnabled());
    clearAction()->trigger();
    QVERIFY(recentEntries().isEmpty());
    QVERIFY(!clearAction()->isEnabled());
  }
};

int main(int argc, char* argv[]) {
  // The settings go to a folder of this run's own, as a user's would go to ~/.config.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  QApplication app(argc, argv);
  RecentAndDropTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "recent_and_drop_test.moc"

// The window and another program on one catalog: kestrova-cli runs as a real process
// while the window holds the catalog open.
#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app_fixture.h"
#include "catalog_model.h"
#include "qt_text.h"
#include "store/catalog_store.h"
#include "text/cp1251.h"

using namespace kestrova;
using namespace kestrova::test;

class SharedCatalogTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  QString catalog() { return f_.path(QStringLiteral("films.pkb")); }

  // kestrova-cli add, run to its end.
  void addFromTheCommandLine(const QString& title) {
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cli.start(QStringLiteral(KESTROVA_CLI_PATH),
              {QStringLiteral("add"), catalog(), QStringLiteral("--disc"), QStringLiteral("Скрипт"),
               QStringLiteral("--quality"), QStringLiteral("DVD Rip"), QStringLiteral("--type"),
               QStringLiteral("CD"), QStringLiteral("--title"), title, QStringLiteral("--yes"),
               QStringLiteral(KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi")});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 0);
  }

  void addInTheWindow(const char* disc, const char* title) {
    FormState& form = f_.commands().form();
    form.cdName = utf8ToCp1251(disc);
    form.type = "CD";
    form.quality = "DVD Rip";
    form.file.Title = utf8ToCp1251(title);
    form.file.FileSize = utf8ToCp1251(title);  // another film than the command line's
    QCOMPARE(f_.commands().SD().outcome, AddResult::Outcome::Added);
  }

  // The titles of the films in a catalog file, sorted.
  static QStringList titlesIn(const QString& path) {
    Catalog catalog;
    Options options;
    CatalogStore store;
    store.LoadData(toUtf8(path), catalog, options);
    QStringList titles;
    for (Node* n = catalog.tree().first(); n; n = n->next()) {
      if (n->data())
        titles << fromUtf8(cp1251ToUtf8(n->text()));
    }
    titles.sort();
    return titles;
  }

  QStringList windowTitles() {
    QStringList titles;
    for (Node* n = f_.commands().tree().first(); n; n = n->next()) {
      if (n->data())
        titles << fromUtf8(cp1251ToUtf8(n->text()));
    }
    titles.sort();
    return titles;
  }

  Node* filmTitled(const char* title) {
    for (Node* n = f_.commands().tree().first(); n; n = n->next()) {
      if (n->record() && n->text() == utf8ToCp1251(title))
        return n;
    }
    return nullptr;
  }

  // Closes the window with "Запрос при выходе" off, answering the changed-file question
  // with the button named `answer`; returns the question's text.
  QString closeAnswering(const char* answer, QString* told) {
    QString asked;
    whenModal<QMessageBox>([&](QMessageBox* box) {
      asked = box->text();
      if (told) {
        whenModal<QMessageBox>([told](QMessageBox* info) {
          *told = info->text();
          info->accept();
        });
      }
      auto* button = box->findChild<QPushButton*>(QString::fromLatin1(answer));
      if (button)
        button->click();
      else
        box->reject();
    });
    f_.commands().options().AutoSaveCB = false;
    f_.window().close();
    return asked;
  }

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void init() {
    f_.start();
    // The catalog exists with one film, saved by the window.
    addInTheWindow("Диск 1", "Альфа");
    QVERIFY(f_.commands().FileSaveBtnClick());
  }
  void cleanup() { f_.stop(); }

  void aCatalogSavedElsewhereIsReadAgainWhenNothingIsUnsaved() {
    // The selection stays on the film it was on.
    Node* alpha = f_.commands().tree().first()->firstChild();
    f_.commands().tree().select(alpha);
    addFromTheCommandLine(QStringLiteral("Бета"));
    QTRY_COMPARE_WITH_TIMEOUT(
        windowTitles(), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}), 10000);
    QVERIFY(f_.window().statusText().endsWith(
        QStringLiteral(" ) изменён другой программой и загружен заново")));
    QVERIFY(!f_.commands().hasUnsavedChanges());
    const Node* selected = f_.commands().tree().selected();
    QVERIFY(selected);
    QCOMPARE(fromUtf8(cp1251ToUtf8(selected->text())), QStringLiteral("Альфа"));

    // Nothing was lost by the exit that follows, with or without the question.
    f_.commands().options().AutoSaveCB = false;
    f_.window().close();
    QCOMPARE(titlesIn(catalog()), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Бета")}));
  }

  // Unsaved in the window: one film deleted, another renamed; meanwhile the command line
  // filed a third. "Объединить" on the window's save keeps all three changes.
  void mergeKeepsTheWindowsDeletionsAndRenames() {
    addInTheWindow("Диск 2", "Дельта");  // a new disc: nothing is asked
    QVERIFY(f_.commands().FileSaveBtnClick());
    MainCommands& c = f_.commands();
    c.tree().select(filmTitled("Альфа"));
    c.DelBtnClick();
    c.tree().select(filmTitled("Дельта"));
    c.form().file.Title = utf8ToCp1251("Дельта 2");
    c.ApplyBtnLblClick();
    QVERIFY(filmTitled("Дельта 2"));
    addFromTheCommandLine(QStringLiteral("Бета"));
    QTest::qWait(500);  // the window sees the new file and keeps its unsaved changes

    QString asked;
    whenModal<QMessageBox>([&asked](QMessageBox* box) {
      asked = box->text();
      box->findChild<QPushButton*>(QStringLiteral("MergeButton"))->click();
    });
    auto* save = f_.find<QAbstractButton>("FileSaveBtn");
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(asked, QStringLiteral("Файл каталога изменён другой программой"));
    const QStringList expected{QStringLiteral("Бета"), QStringLiteral("Дельта 2")};
    QCOMPARE(titlesIn(catalog()), expected);
    QCOMPARE(windowTitles(), expected);
    QVERIFY2(f_.window().statusText().endsWith(QStringLiteral(
                 "объединено с изменениями другой программы: принято фильмов — 1, удалено — 0, "
                 "в конфликте — 0")),
             qPrintable(f_.window().statusText()));
    QVERIFY(!QFileInfo::exists(catalog() + QStringLiteral(".bak")));  // no conflict
    QVERIFY(!f_.commands().hasUnsavedChanges());
  }

  // A merge is a step like the window's own: undone, the catalog is the window's again and
  // differs from the file; redone, it is the file's; the steps before it still undo.
  void aMergeIsUndoneAndRedoneAsOneStep() {
    addInTheWindow("Диск 2", "Дельта");
    f_.commands().tree().select(filmTitled("Альфа"));
    QTest::mouseClick(f_.find<QAbstractButton>("DelBtn"), Qt::LeftButton);
    addFromTheCommandLine(QStringLiteral("Бета"));
    QTest::qWait(500);  // the window sees the new file and keeps its unsaved changes

    whenModal<QMessageBox>([](QMessageBox* box) {
      box->findChild<QPushButton*>(QStringLiteral("MergeButton"))->click();
    });
    QTest::mouseClick(f_.find<QAbstractButton>("FileSaveBtn"), Qt::LeftButton);
    const QString b = QStringLiteral("Бета"), d = QStringLiteral("Дельта"),
                  a = QStringLiteral("Альфа");
    QCOMPARE(windowTitles(), (QStringList{b, d}));
    QCOMPARE(titlesIn(catalog()), (QStringList{b, d}));
    QVERIFY(!f_.window().isWindowModified());

    auto* undo = f_.find<QToolButton>("UndoBtn");
    auto* redo = f_.find<QToolButton>("RedoBtn");
    QCOMPARE(undo->defaultAction()->text(),
             QStringLiteral("Отменить слияние с изменениями другой программы"));
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(windowTitles(), (QStringList{d}));
    QVERIFY(f_.window().isWindowModified());
    QVERIFY(f_.commands().hasUnsavedChanges());
    QTest::mouseClick(undo, Qt::LeftButton);  // the deletion before the merge
    QCOMPARE(windowTitles(), (QStringList{a, d}));

    QTest::mouseClick(redo, Qt::LeftButton);
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(windowTitles(), (QStringList{b, d}));
    QVERIFY(!f_.window().isWindowModified());
    QVERIFY(!f_.commands().hasUnsavedChanges());

    // Undone and saved, the window's catalog is what the file holds: the user's choice.
    QTest::mouseClick(undo, Qt::LeftButton);
    QTest::mouseClick(f_.find<QAbstractButton>("FileSaveBtn"), Qt::LeftButton);
    QCOMPARE(titlesIn(catalog()), (QStringList{d}));
    QVERIFY(!f_.window().isWindowModified());
  }

  // The window has unsaved films and the command line saved others meanwhile: the exit save
  // asks, whatever "Запрос при выходе" says.
  void aSaveOverAnotherProgramsSaveAsksFirst_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("inFile");
    QTest::addColumn<QStringList>("inBackup");  // empty: no backup
    QTest::addColumn<bool>("closed");
    const QString a = QStringLiteral("Альфа"), b = QStringLiteral("Бета"),
                  g = QStringLiteral("Гамма");
    QTest::newRow("Объединить") << QStringLiteral("MergeButton") << QStringList{a, b, g}
                                << QStringList{} << true;
    QTest::newRow("Заменить") << QStringLiteral("ReplaceButton") << QStringList{a, g}
                              << QStringList{a, b} << true;
    QTest::newRow("Отмена") << QStringLiteral("CancelButton") << QStringList{a, b} << QStringList{}
                            << false;
  }

  void aSaveOverAnotherProgramsSaveAsksFirst() {
    QFETCH(QString, answer);
    QFETCH(QStringList, inFile);
    QFETCH(QStringList, inBackup);
    QFETCH(bool, closed);

    addInTheWindow("Диск 2", "Гамма");
    QVERIFY(f_.commands().hasUnsavedChanges());
    addFromTheCommandLine(QStringLiteral("Бета"));
    QTest::qWait(500);  // the window looks at the file and, having unsaved films, keeps them

    QString told;
    const QString asked =
        closeAnswering(answer.toLatin1().constData(), inBackup.isEmpty() ? nullptr : &told);
    QCOMPARE(asked, QStringLiteral("Файл каталога изменён другой программой"));
    QCOMPARE(f_.window().isVisible(), !closed);
    QCOMPARE(titlesIn(catalog()), inFile);
    const QString backup = catalog() + QStringLiteral(".bak");
    QCOMPARE(QFileInfo::exists(backup), !inBackup.isEmpty());
    if (!inBackup.isEmpty()) {
      // A backup of a ".pkb" is compressed as well: it opens under a ".pkb" name.
      const QString reopened = f_.path(QStringLiteral("backup.pkb"));
      QVERIFY(QFile::copy(backup, reopened));
      QCOMPARE(titlesIn(reopened), inBackup);
      QVERIFY(told.contains(backup));  // the user is told where the other version went
    }
    if (!closed) {
      QCOMPARE(windowTitles(), (QStringList{QStringLiteral("Альфа"), QStringLiteral("Гамма")}));
      QVERIFY(f_.commands().hasUnsavedChanges());
    }
  }
};

QTEST_MAIN(SharedCatalogTest)
#include "shared_catalog_test.moc"

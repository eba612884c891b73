// "Добавить диск целиком" end to end on the offscreen platform: the toolbar button, the
// folder dialog, the scan off the user-interface thread, the review table and its disc
// fields, the add with its one summary box, and cancelling a scan midway.
#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

#include "app_fixture.h"
#include "catalog/catalog.h"
#include "catalog_model.h"
#include "catalog_view.h"
#include "dialogs/review_model.h"
#include "dialogs/scan_dialog.h"
#include "probe/avi_probe.h"
#include "qt_text.h"
#include "scan/scan_fixtures.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Calling rowCount() and index() without a parent reaches only the outermost rows, so discs are
// listed and the films inside them are not.
QStringList topLevelTexts(const CatalogModel& model) {
  QStringList out;
  for (int row = 0; row < model.rowCount(); ++row)
    out << model.index(row, 0).data().toString();
  return out;
}

// Chooses `folder` in the next folder dialog.
void chooseFolderNext(const QString& folder) {
  // The handler must be registered before the click that opens the dialog: a modal dialog holds
  // that click until it closes, so nothing after the click could answer it.
  whenModal<QFileDialog>([folder](QFileDialog* dialog) {
    dialog->setDirectory(folder);
    // accept() is virtual, so the call through the base class still runs QFileDialog's own
    // version.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, protected there
  });
}

// A failed check returns from the handler early; the dialog must not stay open then.
struct RejectOnExit {
  // Not owned. The guard must be destroyed while the dialog still exists, which holds as long as
  // it is a local of the handler.
  QDialog* dialog;
  ~RejectOnExit() {
    // A dialog the test has already closed is left alone, because reject() would overwrite its
    // result.
    if (dialog->isVisible())
      dialog->reject();
  }
};

// A cell with no data for the role also comes out as an empty string, so comparing with QString()
// does not tell "empty text" from "no data".
QString cell(const ReviewModel& model, int row, int column, int role = Qt::DisplayRole) {
  return model.index(row, column).data(role).toString();
}

}  // namespace

// Each test prepares its files, starts the program, registers handlers for the coming dialogs and
// only then clicks ScanBtn. The click returns after the scan dialog has closed, so the handlers
// may capture locals by reference, and the checks below the click see the final state. A failed
// QVERIFY or QCOMPARE inside a handler returns from that lambda only, not from the test; flags
// such as `reviewed`, set after a handler's checks, let the test notice when the handler stopped
// early or never ran.
class ScanDialogTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  // Qt Test runs this after every test function, also after a failed one, so the shared fixture is
  // stopped before the next test starts it again.
  void cleanup() { f_.stop(); }

  void reviewsAFolderAndAddsTheCheckedFilms() {
    const std::string folder = toUtf8(f_.path(QStringLiteral("FILMS")));
    writeSmallAvi(folder + "/Matrix.avi");
    // The capital extension and the subfolder check that the scan ignores case and goes into
    // subfolders. The frame count gives this film a duration of its own: 9000 frames shown as
    // 0:6:0 are 360 seconds, that is 25 frames a second.
    writeSmallAvi(folder + "/sub/Alien.AVI", SmallAvi{.frameCount = 9000});
    // Four bytes open a RIFF header and nothing follows, so the file is found by its extension but
    // cannot be parsed. It must still get a row in the review.
    writeFileIn(folder + "/broken.avi", "RIFF");

    // The catalog holds Matrix as this very file gives it, and another Alien.
    Catalog catalog;
    // The record is made from the probe of the same file, so its technical data match what the
    // scan will read. The quality matters too: it has to equal the one chosen in the window for
    // Matrix to count as already filed.
    catalog.FillAviData("Old", probeAviFile(folder + "/Matrix.avi").texts, "CD", "DVD Rip");
    catalog.AddToData(catalog.CurrentData);
    // FillAviData puts its result in CurrentData, so the title is replaced after it and before the
    // add. The record keeps Matrix's data, and only its title collides with sub/Alien.AVI.
    catalog.FillAviData("Old", probeAviFile(folder + "/Matrix.avi").texts, "CD", "TS");
    catalog.CurrentData.Title = "Alien";
    catalog.AddToData(catalog.CurrentData);
    // Saved before start(), so the program has these two films when the review compares the scan
    // with the catalog.
    CatalogStore().SaveData(toUtf8(f_.path(QStringLiteral("films.pkb"))), catalog, Options{});
    f_.start();
    QVERIFY(f_.find<QToolButton>("ScanBtn")->toolTip().startsWith(
        QStringLiteral("Добавить диск целиком")));
    // The review starts with the quality the window's form holds.
    f_.find<QComboBox>("QualityCombo")->setCurrentText(QStringLiteral("DVD Rip"));

    BoxSeen summary;
    bool reviewed = false;
    chooseFolderNext(fromUtf8(folder));
    whenModal<ScanDialog>([&](ScanDialog* dialog) {
      const RejectOnExit guard{dialog};
      // The model stays null until the scan ends. qWaitFor keeps processing events, which lets the
      // scan's result reach the dialog; the 20 seconds are a limit, not a delay.
      QVERIFY(QTest::qWaitFor([dialog] { return dialog->reviewModel() != nullptr; }, 20000));
      ReviewModel& model = *dialog->reviewModel();
      // The tester stays attached during the edits below and reports model signals or indexes that
      // contradict each other. As a local it is gone before the dialog is.
      QAbstractItemModelTester tester(&model);
      QCOMPARE(model.rowCount(), 3);
      // Path order; the film already filed and the unreadable file start unchecked.
      const QStringList files = {"Matrix.avi", "broken.avi", "sub/Alien.AVI"};
      // Compared as prefixes, since a state may go on with details, such as the reason a file
      // could not be read.
      const QStringList states = {"уже в каталоге", "не удалось прочитать",
                                  "такое название уже есть"};
      const QList<int> checks = {Qt::Unchecked, Qt::Unchecked, Qt::Checked};
      for (int row = 0; row < 3; ++row) {
        // The expected order is case-sensitive: capital "M" comes before small "b", and "sub/"
        // after both.
        QCOMPARE(cell(model, row, ReviewModel::File), files[row]);
        QVERIFY(cell(model, row, ReviewModel::State).startsWith(states[row]));
        QCOMPARE(model.index(row, ReviewModel::Title).data(Qt::CheckStateRole).toInt(),
                 checks[row]);
      }
      QCOMPARE(cell(model, 0, ReviewModel::Title), QStringLiteral("Matrix"));
      QCOMPARE(cell(model, 0, ReviewModel::Size), QStringLiteral("700 МБ"));
      QCOMPARE(cell(model, 2, ReviewModel::Duration), QStringLiteral("0:6:0"));
      QCOMPARE(cell(model, 0, ReviewModel::FrameSize), QStringLiteral("640x272"));
      // A file that could not be read has nothing to file, so the user must not be able to check
      // it.
      QVERIFY(!(model.flags(model.index(1, ReviewModel::Title)) & Qt::ItemIsUserCheckable));

      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("ScanDiscNameEdit"));
      auto* type = dialog->findChild<QComboBox*>(QStringLiteral("ScanTypeCombo"));
      auto* quality = dialog->findChild<QComboBox*>(QStringLiteral("ScanQualityCombo"));
      // The disc name is prefilled with the name of the scanned folder.
      QCOMPARE(name->text(), QStringLiteral("FILMS"));
      QCOMPARE(type->currentText(), QStringLiteral("CD"));
      QVERIFY(type->isEditable() && quality->isEditable());
      QCOMPARE(type->count(), 4);
      QCOMPARE(quality->count(), 6);

      // Quality is part of the film: in another quality Matrix is another film.
      quality->setCurrentText(QStringLiteral("TS"));
      // The catalog's Matrix is a DVD Rip. With TS chosen only the title still matches, so the
      // state weakens from "already filed" to "title taken", and it must return when the quality
      // does.
      QCOMPARE(cell(model, 0, ReviewModel::State), QStringLiteral("такое название уже есть"));
      quality->setCurrentText(QStringLiteral("DVD Rip"));
      QCOMPARE(cell(model, 0, ReviewModel::State), QStringLiteral("уже в каталоге"));

      // The edited title no longer matches the catalog's Alien, so the row's state has to be
      // worked out again and become empty.
      QVERIFY(model.setData(model.index(2, ReviewModel::Title),
                            QStringLiteral("Чужой (режиссёрская версия)")));
      QCOMPARE(cell(model, 2, ReviewModel::State), QString());
      name->clear();
      typeText(name, QStringLiteral("Новый диск"));
      type->setCurrentText(QStringLiteral("DVD"));

      // Registered before the click on the add button, which does not return until the summary box
      // has been answered.
      answerNextBox(QMessageBox::Ok, &summary);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ScanAddBtn")),
                        Qt::LeftButton);
      reviewed = true;
    });
    QTest::mouseClick(f_.find<QToolButton>("ScanBtn"), Qt::LeftButton);

    QVERIFY(reviewed);
    QVERIFY(summary.shown);
    // Only row 2 was checked: Matrix started unchecked as already filed, and broken.avi cannot be
    // checked at all.
    QCOMPARE(summary.text, QStringLiteral("Добавлено фильмов: 1"));
    QCOMPARE(f_.window().statusText(), QStringLiteral("Добавлено фильмов: 1"));
    QCOMPARE(topLevelTexts(f_.window().model()), (QStringList{"Old", "Новый диск"}));
    Node* disc = f_.commands().tree().topLevel(1);
    QCOMPARE(disc->childCount(), 1);
    // The new disc is shown: selected and open.
    QCOMPARE(f_.commands().tree().selected(), disc);
    QVERIFY(f_.window().treeView().isExpanded(f_.window().model().indexOf(disc)));
    const AviInfoData& filed = *disc->firstChild()->record();
    // Records hold their texts in Windows-1251, so the title is converted before the comparison.
    QCOMPARE(fromCp1251(filed.Title), QStringLiteral("Чужой (режиссёрская версия)"));
    QCOMPARE(filed.DiscType, std::string("DVD"));
    QCOMPARE(filed.Quality, std::string("DVD Rip"));
    // The frame count identifies the source: the renamed film really carries the data of
    // sub/Alien.AVI.
    QCOMPARE(filed.FrameCount, 9000);
  }

  void reviewShowsEveryColumnAndClearsItsComplaint() {
    const std::string folder = toUtf8(f_.path(QStringLiteral("LONG")));
    // This text is also the file name, from which the review takes the title. Many file systems
    // limit a name to 255 bytes, and a Cyrillic letter takes two in UTF-8, so there is little room
    // to lengthen it.
    const QString longTitle = QStringLiteral(
        "Очень длинное название фильма, которое никак не помещается в колонку, "
        "и ещё немного, чтобы уж точно");
    writeSmallAvi(folder + "/" + toUtf8(longTitle) + ".avi");
    writeFileIn(folder + "/broken.avi", "RIFF");
    f_.start();

    bool reviewed = false;
    chooseFolderNext(fromUtf8(folder));
    whenModal<ScanDialog>([&](ScanDialog* dialog) {
      const RejectOnExit guard{dialog};
      QVERIFY(QTest::qWaitFor([dialog] { return dialog->reviewModel() != nullptr; }, 20000));
      ReviewModel& model = *dialog->reviewModel();
      auto* table = dialog->findChild<QTableView*>(QStringLiteral("ScanTable"));
      QHeaderView* header = table->horizontalHeader();

      // Every column in view, the duration named as in the main window.
      QCOMPARE(model.headerData(ReviewModel::Duration, Qt::Horizontal).toString(),
               QStringLiteral("Продолжительность"));
      for (int c = 0; c < ReviewModel::Columns; ++c) {
        // Together the two checks demand that each column starts and ends inside the viewport, so
        // the table needs no horizontal scrolling.
        QVERIFY2(header->sectionViewportPosition(c) >= 0, qPrintable(QString::number(c)));
        QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <=
                     table->viewport()->width(),
                 qPrintable(model.headerData(c, Qt::Horizontal).toString()));
      }
      // Titles come first: the title column is the widest; a short column's heading is cut
      // rather than widen it, and its tooltip tells it whole.
      for (int c = 0; c < ReviewModel::Columns; ++c) {
        QVERIFY2(header->sectionSize(ReviewModel::Title) >= header->sectionSize(c),
                 qPrintable(model.headerData(c, Qt::Horizontal).toString()));
      }
      // The size hint is the width the whole heading needs; a smaller section proves that the
      // heading is cut.
      QVERIFY(header->sectionSize(ReviewModel::Duration) <
              header->sectionSizeHint(ReviewModel::Duration));
      QCOMPARE(model.headerData(ReviewModel::Duration, Qt::Horizontal, Qt::ToolTipRole).toString(),
               QStringLiteral("Продолжительность"));
      // The long title is cut in the middle, and its tooltip shows it whole.
      QCOMPARE(table->textElideMode(), Qt::ElideMiddle);
      // An unreadable file shows its full file name as the title. It is row 0 because Latin
      // letters sort before Cyrillic ones.
      QCOMPARE(cell(model, 0, ReviewModel::Title), QStringLiteral("broken.avi"));
      QCOMPARE(cell(model, 1, ReviewModel::Title, Qt::ToolTipRole), longTitle);

      // A file that could not be read: its name and the reason.
      QCOMPARE(cell(model, 0, ReviewModel::State),
               QStringLiteral("не удалось прочитать: неверный формат"));

      // The complaint about the disc fields goes as soon as they are filled.
      auto* quality = dialog->findChild<QComboBox*>(QStringLiteral("ScanQualityCombo"));
      auto* complaint = dialog->findChild<QLabel*>(QStringLiteral("ScanStatusLbl"));
      // An empty quality makes the add stop at the complaint: no summary box opens and the dialog
      // stays.
      quality->setCurrentText(QString());
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ScanAddBtn")),
                        Qt::LeftButton);
      QCOMPARE(complaint->text(),
               QStringLiteral("Пожалуйста заполните все поля, помеченные звездочкой"));
      QVERIFY(dialog->isVisible());
      model.setData(model.index(1, ReviewModel::Title), QStringLiteral("Короче"));
      QVERIFY(!complaint->text().isEmpty());  // the cause is still there
      quality->setCurrentText(QStringLiteral("TS"));
      // The complaint goes on the edit itself, without another click on the add button.
      QCOMPARE(complaint->text(), QString());
      reviewed = true;
      dialog->reject();
    });
    QTest::mouseClick(f_.find<QToolButton>("ScanBtn"), Qt::LeftButton);
    QVERIFY(reviewed);
  }

  // "Сохранить кадры", off until checked: the frames of the films the add filed, taken
  // with the progress page shown again, named after the films as filed.
  void savesTheFramesOfTheAddedFilms() {
    const QString folder = f_.path(QStringLiteral("SHELF"));
    // QFile::copy does not create folders, so the target must exist first.
    QDir().mkpath(folder);
    const QString frames = QStringLiteral(KESTROVA_TEST_DATA "/frames/");
    QVERIFY(QFile::copy(frames + "h264_aac.mkv", folder + "/Film One.mkv"));
    QVERIFY(QFile::copy(frames + "xvid_mp3.avi", folder + "/Film Two.avi"));
    QVERIFY(QFile::copy(frames + "mpeg2_ac3.vob", folder + "/Left Out.vob"));
    f_.start();

    BoxSeen summary;
    bool reviewed = false;
    chooseFolderNext(folder);
    whenModal<ScanDialog>([&](ScanDialog* dialog) {
      const RejectOnExit guard{dialog};
      QVERIFY(QTest::qWaitFor([dialog] { return dialog->reviewModel() != nullptr; }, 20000));
      ReviewModel& model = *dialog->reviewModel();
      QCOMPARE(model.rowCount(), 3);
      QCOMPARE(cell(model, 0, ReviewModel::File), QStringLiteral("Film One.mkv"));
      // A title edited in the review: the frames follow the film as filed.
      QVERIFY(model.setData(model.index(0, ReviewModel::Title), QStringLiteral("Первый")));
      // Film Two is the one left unadded. The file called "Left Out" stays checked and is filed,
      // as the last comparison shows.
      QVERIFY(model.setData(model.index(1, ReviewModel::Title), Qt::Unchecked, Qt::CheckStateRole));
      // The quality is a required field; left empty, it would stop the add with the complaint.
      dialog->findChild<QComboBox*>(QStringLiteral("ScanQualityCombo"))
          ->setCurrentText(QStringLiteral("TS"));

      auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("ScanFramesCB"));
      QVERIFY(box);
      QCOMPARE(box->text(), QStringLiteral("Сохранить кадры"));
      QVERIFY(!box->isChecked());
      box->setChecked(true);
      answerNextBox(QMessageBox::Ok, &summary);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ScanAddBtn")),
                        Qt::LeftButton);
      // The films are filed at once; their frames are taken with the progress page shown.
      QCOMPARE(f_.commands().tree().count(), std::size_t{3});
      // Page 0 is the progress page. The click has returned while the frames are still being
      // taken, so these checks see the work under way.
      QCOMPARE(dialog->findChild<QStackedWidget*>()->currentIndex(), 0);
      QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("ScanProgressLbl"))
                  ->text()
                  .startsWith(QStringLiteral("Снятие кадров: ")));
      reviewed = true;
      // The summary box is answered during this wait. Without it the guard would reject the dialog
      // while frames are still being taken.
      QVERIFY(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 60000));
    });
    QTest::mouseClick(f_.find<QToolButton>("ScanBtn"), Qt::LeftButton);

    QVERIFY(reviewed);
    QVERIFY(summary.shown);
    // The summary box counts films and frames, while the status bar repeats only the films.
    QCOMPARE(summary.text, QStringLiteral("Добавлено фильмов: 2\nСняты кадры фильмов: 2"));
    QCOMPARE(f_.window().statusText(), QStringLiteral("Добавлено фильмов: 2"));
    const std::string catalog = f_.commands().DataFileName();
    QStringList framed;
    for (const Node* n = f_.commands().tree().first(); n; n = n->next()) {
      // Disc nodes have no record and are skipped. A film counts as framed only with its full set
      // of six pictures, looked up by the record as filed, edited title included.
      if (n->record() && filmFramePaths(catalog, fileTextsOf(*n->record())).size() == 6)
        framed << fromCp1251(n->text());
    }
    // Sorting makes the comparison independent of the order of the films in the tree.
    framed.sort();
    QCOMPARE(framed, (QStringList{"Left Out", "Первый"}));
  }

  // "Отмена" while the frames are taken stops them; the films stay filed and the summary
  // still comes.
  void cancelWhileTakingFramesKeepsTheFilms() {
    const QString folder = f_.path(QStringLiteral("SHELF"));
    QDir().mkpath(folder);
    for (const char* name : {"One", "Two", "Three", "Four"})
      QVERIFY(QFile::copy(QStringLiteral(KESTROVA_TEST_DATA "/frames/h264_aac.mkv"),
                          folder + "/" + name + ".mkv"));
    f_.start();

    BoxSeen summary;
    // -1 is neither Accepted nor Rejected, so a handler that never reached the end cannot pass the
    // check below.
    int result = -1;
    chooseFolderNext(folder);
    whenModal<ScanDialog>([&](ScanDialog* dialog) {
      const RejectOnExit guard{dialog};
      QVERIFY(QTest::qWaitFor([dialog] { return dialog->reviewModel() != nullptr; }, 20000));
      dialog->findChild<QComboBox*>(QStringLiteral("ScanQualityCombo"))
          ->setCurrentText(QStringLiteral("TS"));
      dialog->findChild<QCheckBox*>(QStringLiteral("ScanFramesCB"))->setChecked(true);
      answerNextBox(QMessageBox::Ok, &summary);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ScanAddBtn")),
                        Qt::LeftButton);
      auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("ScanCancelBtn"));
      // Clicked right after the add, with no wait between, so that the cancel arrives while films
      // are still left to process.
      QTest::mouseClick(cancel, Qt::LeftButton);
      QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("ScanProgressLbl"))->text(),
               QStringLiteral("Остановка…"));
      // The stop is not immediate: the button is disabled and the dialog closes later, once the
      // work has wound down.
      QVERIFY(!cancel->isEnabled());
      QVERIFY(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 60000));
      result = dialog->result();
    });
    QTest::mouseClick(f_.find<QToolButton>("ScanBtn"), Qt::LeftButton);

    // Accepted in spite of the cancel, because the films had already been filed.
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(summary.shown);
    // How many films got their frames before the stop depends on timing, so the number at the end
    // is not compared.
    QVERIFY2(summary.text.startsWith(QStringLiteral("Добавлено фильмов: 4\nСняты кадры фильмов: ")),
             qPrintable(summary.text));
    QCOMPARE(f_.commands().tree().count(), std::size_t{5});  // the disc and its four films
  }

  void cancelStopsTheScanMidway() {
    const std::string folder = toUtf8(f_.path(QStringLiteral("BIG")));
    // A hundred files go to each of 40 subfolders; film 250, for example, lands in folder 2. The
    // number must stay large enough for the scan to be still running when the handler clicks
    // cancel.
    for (int i = 0; i < 4000; ++i)
      writeSmallAvi(folder + "/" + std::to_string(i / 100) + "/film " + std::to_string(i) + ".avi");
    f_.start();

    bool cancelledMidway = false;
    int result = -1;
    chooseFolderNext(fromUtf8(folder));
    whenModal<ScanDialog>([&](ScanDialog* dialog) {
      const RejectOnExit guard{dialog};
      auto* pages = dialog->findChild<QStackedWidget*>();
      // Read at once, without waiting for the model, and kept in a flag: a failing QVERIFY here
      // would return before the cancel is clicked.
      cancelledMidway = pages->currentIndex() == 0 && !dialog->reviewModel();
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ScanCancelBtn")),
                        Qt::LeftButton);
      // No wait is needed here: cancelling during the scan closes the dialog within the click,
      // unlike cancelling while frames are taken.
      result = dialog->result();
      QVERIFY(!dialog->isVisible());
      // A cancelled scan leaves no partial review behind.
      QVERIFY(!dialog->reviewModel());
    });
    QTest::mouseClick(f_.find<QToolButton>("ScanBtn"), Qt::LeftButton);
    QVERIFY(cancelledMidway);
    QCOMPARE(result, int(QDialog::Rejected));
    // This test saved no catalog beforehand, so an empty tree shows that nothing was filed, not
    // even the disc.
    QCOMPARE(f_.commands().tree().count(), std::size_t{0});
  }
};

// QTEST_MAIN supplies main() with the application object. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(ScanDialogTest)
#include "scan_dialog_test.moc"

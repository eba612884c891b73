// "Сделать скриншоты" and the strip of frames under the file fields, driven as a user does:
// the frames of an opened film appear as thumbnails, a click shows one at full size, the
// arrow keys step through them and Esc closes the viewer.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "app_fixture.h"
#include "frame_strip.h"

using namespace kestrova;
using namespace kestrova::test;

class FrameStripTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  void openFilm(const QString& path) {
    whenModal<QFileDialog>([path](QFileDialog* dialog) {
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();
    });
    f_.click("OpenAVIBtn");
  }
  FrameViewer* viewer() { return f_.window().findChild<FrameViewer*>(); }

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void init() { f_.start(); }
  void cleanup() { f_.stop(); }

  void withoutAnOpenedFilmTheButtonSaysSo() {
    BoxSeen seen;
    answerNextBox(QMessageBox::Ok, &seen);
    f_.click("ScreenBtn");
    QVERIFY(seen.shown);
    QVERIFY2(seen.text.contains(QStringLiteral("Открыть AVI")), qPrintable(seen.text));
    QVERIFY(!f_.window().frameStrip().isVisible());
  }

  void framesOfTheOpenedFilmShowAsAStripAndAtFullSize() {
    openFilm(QStringLiteral(KESTROVA_TEST_DATA "/frames/h264_aac.mkv"));
    FrameStrip& strip = f_.window().frameStrip();
    QVERIFY(!strip.isVisible());
    f_.click("ScreenBtn");
    QVERIFY(strip.isVisible());
    QCOMPARE(strip.paths().size(), 6);
    for (int i = 1; i <= 6; ++i) {
      auto* thumb = strip.findChild<QToolButton*>(QStringLiteral("Frame%1").arg(i));
      QVERIFY(thumb);
      QVERIFY(!thumb->icon().isNull());
    }
    QVERIFY(f_.window().statusText().startsWith(QStringLiteral("Кадры сохранены")));

    QTest::mouseClick(strip.findChild<QToolButton*>(QStringLiteral("Frame3")), Qt::LeftButton);
    QTRY_VERIFY(viewer() && viewer()->isVisible());
    QCOMPARE(viewer()->index(), 2);
    const auto* picture = viewer()->findChild<QLabel*>(QStringLiteral("FramePicture"));
    QCOMPARE(picture->pixmap().size(), QSize(320, 240));
    QTest::keyClick(viewer(), Qt::Key_Right);
    QCOMPARE(viewer()->index(), 3);
    for (int i = 0; i < 8; ++i)
      QTest::keyClick(viewer(), Qt::Key_Left);
    QCOMPARE(viewer()->index(), 0);
    QTest::keyClick(viewer(), Qt::Key_Escape);
    QTRY_VERIFY(!viewer());

    // A form emptied shows no frames; the film's frames stay on disk.
    f_.commands().SetVariables();
    f_.click("FileSaveBtn");
    QVERIFY(!strip.isVisible());
    QCOMPARE(QDir(f_.path(QStringLiteral("films.frames"))).entryList(QDir::Files).size(), 6);

    // The film was never filed: the clean-up under the button's arrow asks, then removes.
    auto* prune = f_.window().findChild<QAction*>(QStringLiteral("PruneFramesAction"));
    QVERIFY(prune);
    QVERIFY(f_.find<QToolButton>("ScreenBtn")->menu()->actions().contains(prune));
    BoxSeen asked;
    answerNextBox(QMessageBox::Yes, &asked);
    prune->trigger();
    QVERIFY(asked.shown);
    QCOMPARE(asked.title, QStringLiteral("Удаление кадров"));
    QVERIFY2(asked.text.contains(QStringLiteral("файлов: 6")), qPrintable(asked.text));
    QCOMPARE(QDir(f_.path(QStringLiteral("films.frames"))).entryList(QDir::Files).size(), 0);
    QCOMPARE(f_.window().statusText(), QStringLiteral("Удалено кадров: 6"));
  }
};

QTEST_MAIN(FrameStripTest)
#include "frame_strip_test.moc"

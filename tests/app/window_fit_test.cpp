// The main window on the screen it is shown on: it fits inside the screen's free area at
// every scale factor, its toolbar, command row and status bar stay in view, it can be
// resized and maximised, and it comes back where the user left it. Every other window
// (dialogs, message boxes, the frame viewer) fits the same screen and can be resized. CTest runs
// this program on several simulated screens (KESTROVA_TEST_SCREEN, QT_SCALE_FACTOR); run alone, it
// uses the offscreen platform's default screen.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

#include "about_panel.h"
#include "app_fixture.h"
#include "apply_control.h"
#include "catalog_view.h"
#include "program_windows.h"
#include "store/frame_store.h"
#include "user_settings.h"
#include "window_fit.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// The window with its frame (title bar and borders), in the screen's coordinates.
QRect outerRect(const QWidget& window) {
  return window.frameGeometry();
}

// `widget`'s rectangle in the coordinates of the window's inside.
QRect rectInWindow(const QWidget& widget) {
  return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

}  // namespace

class WindowFitTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  QRect available() { return f_.window().screen()->availableGeometry(); }

  void verifyWindowUsable() {
    MainForm& window = f_.window();
    QVERIFY2(available().contains(outerRect(window)),
             qPrintable(QStringLiteral("window %1,%2 %3x%4 outside the screen's %5x%6")
                            .arg(outerRect(window).x())
                            .arg(outerRect(window).y())
                            .arg(outerRect(window).width())
                            .arg(outerRect(window).height())
                            .arg(available().width())
                            .arg(available().height())));
    const QRect inside = window.rect();
    const char* const alwaysShown[] = {"ToolBar",    "StatBar",      "DownPaneImg",
                                       "OpenAVIBtn", "AddBtn",       "DelBtn",
                                       "FindBtn",    "CreateTxtBtn", "CreateHtmBtn"};
    for (const char* name : alwaysShown) {
      auto* widget = f_.find<QWidget>(name);
      QVERIFY2(widget && widget->isVisible(), name);
      QVERIFY2(inside.contains(rectInWindow(*widget)), name);
    }
  }

 private slots:
  void initTestCase() {
    ProgramFixture::setUpOnce();
    UserSettings::setWindowGeometry({});
  }
  void cleanup() {
    f_.stop();
    UserSettings::setWindowGeometry({});
  }

  void fittingRulesKeepTheWholeWindowOnTheScreen() {
    const QRect screen(0, 0, 640, 450);
    const QMargins frame(2, 20, 2, 2);
    struct Case {
      const char* what;
      QRect wanted;
      QRect fitted;
    };
    const Case cases[] = {
        {"fits already", {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"off the right and bottom", {500, 400, 300, 200}, {338, 248, 300, 200}},
        {"title bar above the screen", {-50, -10, 300, 200}, {2, 20, 300, 200}},
        {"larger than the screen", {-98, -138, 1474, 1174}, {2, 20, 636, 428}},
        {"exactly the free area", {2, 20, 636, 428}, {2, 20, 636, 428}},
    };
    for (const Case& c : cases) {
      QCOMPARE(fittedGeometry(c.wanted, screen, frame), c.fitted);
      QVERIFY2(screen.contains(c.fitted.marginsAdded(frame)), c.what);
    }
    QCOMPARE(fittedMinimumSize(QSize(737, 587), screen, frame), QSize(636, 428));
    QCOMPARE(fittedMinimumSize(QSize(737, 587), QRect(0, 0, 1280, 900), frame), QSize(737, 587));
  }

  void startsInsideTheScreenWithItsControlsInView() {
    // The simulated screen is the one asked for: the physical size over the scale factor.
    if (const QByteArray wanted = qgetenv("KESTROVA_TEST_SCREEN"); !wanted.isEmpty()) {
      const QList<QByteArray> wh = wanted.split('x');
      const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                               ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                               : 1.0;
      f_.start();
      const QSize logical = f_.window().screen()->geometry().size();
      QVERIFY(qAbs(logical.width() - wh[0].toInt() / scale) <= 1);
      QVERIFY(qAbs(logical.height() - wh[1].toInt() / scale) <= 1);
    } else {
      f_.start();
    }
    MainForm& window = f_.window();
    verifyWindowUsable();

    // Resizable, and never smaller than the layout needs unless the screen is smaller.
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window.minimumWidth() <= available().width());
    QVERIFY(window.minimumHeight() <= available().height());
    const QSize natural = window.sizeHint();
    const QRect outer = outerRect(window);
    const QSize frame = outer.size() - window.size();
    QCOMPARE(window.minimumSize(), natural.boundedTo(available().size() - frame));
    // The panels give up width before they scroll sideways: only up and down, if at all.
    QCOMPARE(f_.find<QScrollArea>("BodyScroll")->horizontalScrollBar()->maximum(), 0);
    if (window.minimumSize() == natural) {
      // The whole layout shows: nothing to scroll.
      auto* scroll = f_.find<QScrollArea>("BodyScroll");
      QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
      QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    }
  }

  void growsWithTheWindowAndShrinksToTheScreen() {
    f_.start();
    MainForm& window = f_.window();
    auto* tree = f_.find<QWidget>("TreeView1");
    auto* title = f_.find<QWidget>("TitleEdit");
    const QSize treeBefore = tree->size();
    const int titleBefore = title->width();

    window.showMaximized();
    QTRY_VERIFY(window.isMaximized());
    verifyWindowUsable();
    if (window.width() > window.minimumWidth()) {
      QVERIFY(tree->width() > treeBefore.width());
      QVERIFY(title->width() > titleBefore);
    }
    if (window.height() > window.minimumHeight())
      QVERIFY(tree->height() > treeBefore.height());

    // At its smallest the window still shows its commands; the panels scroll.
    window.showNormal();
    QTRY_VERIFY(!window.isMaximized());
    window.resize(window.minimumSize());
    QTRY_COMPARE(window.size(), window.minimumSize());
    verifyWindowUsable();
    auto* scroll = f_.find<QScrollArea>("BodyScroll");
    auto* content = scroll->widget();
    QVERIFY(scroll->viewport()->width() >= content->minimumSizeHint().width() ||
            scroll->horizontalScrollBar()->maximum() > 0);
    QVERIFY(scroll->viewport()->height() >= content->minimumSizeHint().height() ||
            scroll->verticalScrollBar()->maximum() > 0);
  }

  void framesNeverWidenTheWindowAndGiveTheirWidthBack() {
    f_.start();
    MainForm& window = f_.window();
    auto* tree = f_.find<QWidget>("TreeView1");
    const int windowWidth = window.width();
    const int treeWidth = tree->width();
    FrameStrip& strip = window.frameStrip();
    strip.showFrames(writeFrames(f_, 6, QSize(320, 240)), kLongFilmTitle);
    QVERIFY(strip.isVisible());
    QApplication::processEvents();
    QCOMPARE(window.width(), windowWidth);
    verifyWindowUsable();
    // "Применить" and the frames stay within the window's width (the panels may scroll up
    // and down on a small screen); the frames scroll sideways if they must.
    for (QWidget* widget : {static_cast<QWidget*>(f_.find<ApplyControl>("ApplyControl")),
                            static_cast<QWidget*>(&strip)}) {
      const QRect place = rectInWindow(*widget);
      QVERIFY2(place.left() >= 0 && place.right() < window.width(),
               qPrintable(widget->objectName()));
    }
    QCOMPARE(f_.find<QScrollArea>("BodyScroll")->horizontalScrollBar()->maximum(), 0);

    strip.showFrames({});
    QApplication::processEvents();
    QCOMPARE(window.width(), windowWidth);
    QCOMPARE(tree->width(), treeWidth);
  }

  void everyOtherWindowFitsAndCanBeResized() {
    f_.start();
    forEachProgramWindow(f_, [this](QWidget& window, const QString& what) {
      const QRect outer = window.frameGeometry();
      QTRY_VERIFY2(available().contains(window.frameGeometry()),
                   qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside the screen's %6x%7")
                                  .arg(what)
                                  .arg(outer.x())
                                  .arg(outer.y())
                                  .arg(outer.width())
                                  .arg(outer.height())
                                  .arg(available().width())
                                  .arg(available().height())));
      QVERIFY2(window.minimumWidth() < window.maximumWidth() &&
                   window.minimumHeight() < window.maximumHeight(),
               qPrintable(what + QStringLiteral(" cannot be resized")));
    });
  }

  void theAboutPageAndAPosterNeverWidenTheWindow() {
    f_.start();
    MainForm& window = f_.window();
    const int windowWidth = window.width();
    // A film with a poster far larger than the page, and a long plot.
    FormState& form = f_.commands().form();
    form.cdName = "Disc";
    form.type = "DVD";
    form.quality = "DVD Rip";
    form.file.Title = "Poster";
    form.about.Plot = std::string(2000, 'x');
    QCOMPARE(f_.commands().SD().outcome, AddResult::Outcome::Added);
    QVERIFY(f_.commands().FileSaveBtnClick());
    const std::string catalog = f_.commands().DataFileName();
    QVERIFY(QDir().mkpath(fromUtf8(framesFolderOf(catalog))));
    QImage poster(1200, 1800, QImage::Format_RGB32);
    poster.fill(Qt::darkBlue);
    QVERIFY(poster.save(
        fromUtf8(framesFolderOf(catalog) + "/" + posterFileName(filmFramesKey(form.file))),
        "JPEG"));

    window.filmTabs().setCurrentWidget(&window.aboutPanel());
    f_.commands().tree().select(f_.commands().tree().first()->firstChild());
    QApplication::processEvents();
    PosterView& view = window.aboutPanel().poster();
    QVERIFY(view.isVisible());
    QCOMPARE(window.width(), windowWidth);
    verifyWindowUsable();
    QCOMPARE(f_.find<QScrollArea>("BodyScroll")->horizontalScrollBar()->maximum(), 0);
    for (QWidget* widget : {static_cast<QWidget*>(f_.find<ApplyControl>("ApplyControl")),
                            static_cast<QWidget*>(&view),
                            static_cast<QWidget*>(f_.find<QPlainTextEdit>("PlotEdit"))}) {
      const QRect place = rectInWindow(*widget);
      QVERIFY2(place.left() >= 0 && place.right() < window.width(),
               qPrintable(widget->objectName()));
    }
    QVERIFY(view.paintedSize().width() <= view.width());
    QVERIFY(view.paintedSize().height() <= view.height());
  }

  void everyMessageBoxCanBeResized() {
    f_.start();
    QtUserInterface& ui = f_.program().ui();
    const struct {
      const char* what;
      std::function<void()> show;
    } boxes[] = {
        {"information", [&] { ui.showInfo("Готово"); }},
        {"error", [&] { ui.showError("Ошибка"); }},
        {"yes or no", [&] { ui.askYesNo("Удалить?", "Вопрос"); }},
        {"yes, no or cancel", [&] { ui.askYesNoCancel("Сохранить?", "Вопрос"); }},
        {"changed file", [&] { ui.askFileChanged("Файл изменён"); }},
    };
    for (const auto& box : boxes) {
      bool seen = false;
      whenModal<QMessageBox>([&](QMessageBox* shown) {
        seen = true;
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QApplication::processEvents();
        QVERIFY2(shown->minimumWidth() < shown->maximumWidth() &&
                     shown->minimumHeight() < shown->maximumHeight(),
                 box.what);
        // Made larger by the user, it stays so, within the screen.
        const QSize frame = shown->frameGeometry().size() - shown->size();
        const QSize larger = (shown->size() + QSize(120, 80)).boundedTo(available().size() - frame);
        shown->resize(larger);
        QApplication::processEvents();
        QTRY_COMPARE(shown->size(), larger);
        shown->reject();
      });
      box.show();
      QVERIFY2(seen, box.what);
    }
  }

  void theFrameViewerShowsTheFrameAtItsSizeUnderTheWholeTitle() {
    f_.start();
    FrameStrip& strip = f_.window().frameStrip();
    strip.showFrames(writeFrames(f_, 1, QSize(320, 240)), kLongFilmTitle);
    strip.openFrame(0);
    auto* viewer = f_.window().findChild<FrameViewer*>();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    auto* picture = viewer->findChild<QLabel*>(QStringLiteral("FramePicture"));
    QCOMPARE(picture->pixmap().size(), QSize(320, 240));
    auto* title = viewer->findChild<QLabel*>(QStringLiteral("FrameTitle"));
    QCOMPARE(title->text(), kLongFilmTitle);
    QVERIFY(title->isVisible());
    // The title is not cut: on one line where the screen is wide enough, else wrapped.
    const int oneLine = title->fontMetrics().horizontalAdvance(kLongFilmTitle);
    const QMargins margins = title->contentsMargins();
    const int room = title->width() - margins.left() - margins.right();
    QVERIFY(room >= oneLine || title->height() >= 2 * title->fontMetrics().height());
    QVERIFY(available().contains(viewer->frameGeometry()));
    delete viewer;
  }

  void comesBackWhereItWasLeftAndNeverOffScreen() {
    f_.start();
    const QRect screen = available();
    const QRect outer = outerRect(f_.window());
    const QRect inner = f_.window().geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // The smallest window, near the top left corner, as far as the screen allows.
    const QRect left = fittedGeometry(
        QRect(screen.topLeft() + QPoint(10, 30), f_.window().minimumSize()), screen, frame);
    f_.window().setGeometry(left);
    QTRY_COMPARE(f_.window().geometry(), left);
    f_.window().hide();  // what closing does
    f_.stop();

    f_.start();
    QCOMPARE(f_.window().geometry(), left);
    verifyWindowUsable();

    // A place remembered from a larger screen is brought back inside this one.
    f_.window().setGeometry(QRect(screen.right() - 100, screen.bottom() - 50, 3000, 2000));
    f_.window().hide();
    f_.stop();
    f_.start();
    verifyWindowUsable();
  }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"

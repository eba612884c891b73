#pragma once

// Every window the program shows besides the main one, each opened as the user opens it,
// for the tests that hold all windows to the same rules (they fit the screen, a screen
// reader can name their controls).
#include <QColor>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QToolButton>
#include <functional>

#include "app_fixture.h"
#include "dialogs/dupes_dialog.h"
#include "dialogs/options_form.h"
#include "dialogs/scan_dialog.h"
#include "dialogs/search_form.h"
#include "dialogs/stats_dialog.h"
#include "frame_strip.h"
#include "qt_text.h"
#include "qt_user_interface.h"
#include "scan/scan_fixtures.h"

namespace kestrova::test {

// Frames of `size` written as JPEG files in the fixture's folder, as the frames button
// leaves them.
inline QStringList writeFrames(ProgramFixture& f, int count, QSize size) {
  QDir().mkpath(f.path(QStringLiteral("frames")));
  QStringList paths;
  for (int i = 0; i < count; ++i) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor::fromHsv(i * 50, 160, 200));
    paths << f.path(QStringLiteral("frames/%1.jpg").arg(i + 1));
    frame.save(paths.constLast(), "JPEG");
  }
  return paths;
}

// A film whose title is much longer than its frames are wide.
inline const QString kLongFilmTitle =
    QStringLiteral("Очень длинное название фильма (режиссёрская версия, 2004)");

// Runs `check` on each window while it is shown, `what` naming it; closes it after.
inline void forEachProgramWindow(ProgramFixture& f,
                                 const std::function<void(QWidget&, const QString&)>& check) {
  const auto visit = [&](QWidget* window, const QString& what) {
    QVERIFY2(window, qPrintable(what));
    QVERIFY2(QTest::qWaitForWindowExposed(window), qPrintable(what));
    QApplication::processEvents();  // what the window does once shown
    check(*window, what);
  };

  for (QDialog* dialog :
       std::initializer_list<QDialog*>{&f.program().optionsForm(), &f.program().searchForm()}) {
    dialog->open();
    visit(dialog, dialog->objectName());
    dialog->reject();
  }

  // A catalog with a film on two discs, so that the duplicates list has rows.
  for (const char* disc : {"Диск 1", "Диск 2"}) {
    Catalog& catalog = f.commands().catalog();
    FileTexts texts;
    texts.Title = "Matrix";
    texts.FileSize = "700";
    catalog.FillAviData(disc, texts, "DVD", "DVD Rip");
    catalog.AddToData(catalog.CurrentData);
  }
  QTest::mouseClick(f.find<QToolButton>("StatsBtn"), Qt::LeftButton);
  visit(f.window().statsDialog(), QStringLiteral("StatsForm"));
  f.window().statsDialog()->close();
  QTest::mouseClick(f.find<QToolButton>("DupesBtn"), Qt::LeftButton);
  visit(f.window().dupesDialog(), QStringLiteral("DupesForm"));
  f.window().dupesDialog()->close();

  // The viewer of a frame larger than any screen here, of a film with a long title.
  FrameStrip& strip = f.window().frameStrip();
  strip.showFrames(writeFrames(f, 2, QSize(2600, 1400)), kLongFilmTitle);
  strip.openFrame(0);
  visit(f.window().findChild<FrameViewer*>(), QStringLiteral("FrameViewer"));
  delete f.window().findChild<FrameViewer*>();
  strip.showFrames({});

  // A message box with more lines than a small screen has room for.
  bool boxSeen = false;
  whenModal<QMessageBox>([&](QMessageBox* box) {
    boxSeen = true;
    visit(box, QStringLiteral("QMessageBox"));
    box->accept();
  });
  std::string lines;
  for (int i = 1; i <= 30; ++i)
    lines += "Строка сообщения номер " + std::to_string(i) + "\n";
  f.program().ui().showInfo(lines);
  QVERIFY(boxSeen);

  // The whole-disc review.
  const QString folder = f.path(QStringLiteral("DISC"));
  writeSmallAvi(toUtf8(folder) + "/Очень длинное название фильма, которое не помещается.avi");
  writeSmallAvi(toUtf8(folder) + "/Short.avi");
  bool reviewed = false;
  whenModal<ScanDialog>([&](ScanDialog* dialog) {
    QVERIFY(QTest::qWaitFor([dialog] { return dialog->reviewModel() != nullptr; }, 20000));
    reviewed = true;
    visit(dialog, QStringLiteral("ScanForm"));
    dialog->reject();
  });
  f.window().scanFolder(folder);
  QVERIFY(reviewed);
}

}  // namespace kestrova::test

// The whole-catalog views of the window: the statistics beside the main window following
// the catalog, the duplicates list selecting films in the tree, and the catalog page offered
// by the HTML report's dialog.
#include <QAbstractBarSeries>
#include <QAbstractButton>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QTreeWidget>

#include "app_fixture.h"
#include "catalog_view.h"
#include "dialogs/dupes_dialog.h"
#include "dialogs/stats_dialog.h"
#include "test_support.h"

using namespace kestrova;
using namespace kestrova::test;

// Drives the statistics, duplicates and report dialogs through the main window's own buttons, on a
// catalog filled in memory. Each test files films into the running program's catalog, clicks a
// button and reads what the widgets show. The statistics and duplicates windows are not modal, so
// the tests go on to change the catalog and check that the open window follows. The report dialogs
// are modal, so their handler is set up before the click that opens them. Every test gets a fresh
// program and folder.
class CollectionDialogsTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  // Files a film as the loader does; the window follows the tree.
  Node* file(const char* disc, const char* type, const char* title, const char* size,
             const char* duration, const char* frame) {
    Catalog& catalog = f_.commands().catalog();
    AviInfoData f;
    f.DiscName = w(disc);
    f.DiscType = type;
    f.Title = w(title);
    f.Quality = "DVD Rip";
    f.FileSize = w(size);
    f.Duration = duration;
    f.FrameSize = frame;
    catalog.CurrentData = f;
    catalog.AddToData(f);
    const Node* d = catalog.SearchNodeItem(w(disc), NodeKind::Disc);
    // AddToData appends a new film at the end of its disc, so the last child is the film just
    // filed. The pointer is good only while that film stays in the tree.
    return d->lastChild();
  }

  // Returns the captions of a pie chart in drawing order, or an empty list when the chart has no
  // series. The cast is unchecked, so the view must hold a pie chart.
  static QStringList sliceLabels(QChartView* view) {
    QStringList labels;
    const auto series = view->chart()->series();
    if (series.isEmpty())
      return labels;
    for (QPieSlice* slice : static_cast<QPieSeries*>(series.first())->slices())
      labels << slice->label();
    return labels;
  }

  // Returns the bar heights of the first bar set, left to right, or an empty list when the chart
  // has no series. As in sliceLabels the cast is unchecked, so pass only a view of a bar chart.
  static QList<qreal> barValues(QChartView* view) {
    const auto series = view->chart()->series();
    if (series.isEmpty())
      return {};
    const auto sets = static_cast<QAbstractBarSeries*>(series.first())->barSets();
    QList<qreal> values;
    for (int i = 0; i < sets.first()->count(); ++i)
      values << sets.first()->at(i);
    return values;
  }

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void init() { f_.start(); }
  void cleanup() { f_.stop(); }

  void statisticsFollowTheCatalog() {
    file("Кино 1", "DVD", "Матрица", "1398,5 МБ", "2:16:17", "720x304");
    file("Кино 2", "CD", "Ёлки", "800 МБ", "1:30:00", "1280x720");
    f_.click("StatsBtn");
    StatsDialog* dialog = f_.window().statsDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());  // the main window stays usable beside it
    // A window of its own that the main one may cover, not a transient kept above it.
    QVERIFY(!dialog->parentWidget());
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->windowType(), Qt::Window);

    const auto* figures = dialog->findChild<QLabel*>(QStringLiteral("StatsFigures"));
    // The totals come from the two films above: 1398,5 + 800 = 2198,5 МБ, which divided by 1024 is
    // 2,15 ГБ, and 2:16:17 + 1:30:00 = 3:46:17.
    QVERIFY(figures->text().contains(QStringLiteral("Дисков: <b>2</b>")));
    QVERIFY(figures->text().contains(QStringLiteral("Объём: <b>2,15 ГБ</b>")));
    QVERIFY(figures->text().contains(QStringLiteral("Время: <b>3:46:17</b>")));
    auto* discTypes = dialog->findChild<QChartView*>(QStringLiteral("DiscTypeChart"));
    QCOMPARE(sliceLabels(discTypes), (QStringList{"DVD: 1", "CD: 1"}));
    auto* resolutions = dialog->findChild<QChartView*>(QStringLiteral("ResolutionChart"));
    QCOMPARE(barValues(resolutions), (QList<qreal>{1, 0, 1, 0, 0}));  // below 576, 720
    auto* fill = dialog->findChild<QChartView*>(QStringLiteral("FillChart"));
    // DVD 31 % full; the CD over-full (800 of 703.125 МБ) and listed as such.
    QCOMPARE(barValues(fill), (QList<qreal>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));
    auto* overfull = dialog->findChild<QListWidget*>(QStringLiteral("OverfullList"));
    QCOMPARE(overfull->count(), 1);
    // 800 / 703.125 = 1.138, shown as 114 %. The same disc is the last bar of the fill chart, past
    // the ten bars for discs that are not over-full.
    QCOMPARE(overfull->item(0)->text(), QStringLiteral("Кино 2 (CD): 114 %"));

    // A second click keeps the one window.
    f_.click("StatsBtn");
    // The dialog has no parent, so a second one would turn up among the application's top-level
    // widgets and be counted here.
    int statsWindows = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      statsWindows += qobject_cast<StatsDialog*>(window) != nullptr;
    QCOMPARE(statsWindows, 1);

    // The catalog changes while the statistics are open.
    file("Кино 3", "Blu-Ray", "Аватар", "8000 МБ", "2:42:00", "1920x800");
    // The open window may refresh only once the event loop runs, hence the waiting form of the
    // check. The charts are compared after it, when the new figures are in.
    QTRY_COMPARE(dialog->stats().films, 3);
    // Equal counts: the larger first.
    QCOMPARE(sliceLabels(discTypes), (QStringList{"Blu-Ray: 1", "DVD: 1", "CD: 1"}));
    QCOMPARE(barValues(resolutions), (QList<qreal>{1, 0, 1, 1, 0}));
    // Top-level node 1 is "Кино 2", the over-full CD. Removing it leaves two discs and must empty
    // the over-full list as well.
    f_.commands().catalog().removeDisc(f_.commands().tree().topLevel(1));
    QTRY_COMPARE(dialog->stats().discs, 2);
    QTRY_COMPARE(overfull->count(), 0);

    dialog->close();
    // Closing must also make the window forget its dialog, so that statsDialog() gives null; the
    // wait leaves time for a deletion done from the event loop.
    QTRY_VERIFY(!f_.window().statsDialog());
  }

  // The two copies of one film differ in letter case, in size and by 47 seconds of duration, and
  // still have to form one group. "Alien" is on one disc only and must not be listed.
  void duplicatesSelectTheFilmInTheTree() {
    file("Кино 1", "DVD", "Матрица", "1398,5 МБ", "2:16:17", "640x272");
    file("Кино 1", "DVD", "Alien", "700 МБ", "1:56:48", "640x272");
    Node* better = file("Кино 2", "DVD", "матрица", "1400 МБ", "2:15:30", "720x304");
    QStringList rows;
    QString title;
    Node* selected = nullptr;
    f_.click("DupesBtn");
    DupesDialog* dialog = f_.window().dupesDialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->isModal() && !dialog->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTreeWidget* list = dialog->list();
    // Flattens the list into one string per row: a group gives its heading, a copy gives its
    // number and its disc.
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
      QTreeWidgetItem* group = list->topLevelItem(g);
      rows << group->text(0);
      for (int c = 0; c < group->childCount(); ++c)
        rows << group->child(c)->text(0) + " " + group->child(c)->text(1);
    }
    // The best copy is listed first; a double-click on it (a user's first click comes
    // with it) selects it behind the dialog.
    QTreeWidgetItem* first = list->topLevelItem(0)->child(0);
    list->scrollToItem(first);
    // visualItemRect answers in viewport coordinates, so the clicks below go to the viewport and
    // not to the list itself. The scroll before it brings the row into view, where a click can
    // reach it.
    const QRect place = list->visualItemRect(first);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
    selected = f_.commands().tree().selected();
    title = f_.find<QLineEdit>("TitleEdit")->text();
    // The heading takes the spelling of the best copy, "матрица" from "Кино 2", which has both the
    // larger frame and the larger file.
    QCOMPARE(rows, (QStringList{"матрица — 2 копии на 2 дисках", "1 Кино 2", "2 Кино 1"}));
    QCOMPARE(selected, better);
    QCOMPARE(title, QStringLiteral("матрица"));
    QCOMPARE(f_.window().treeView().currentIndex().data().toString(), QStringLiteral("матрица"));

    // Left open, the list follows the catalog: a copy gone, no film is listed twice.
    f_.commands().catalog().removeDisc(f_.commands().tree().topLevel(1));
    // Checked without waiting: the rows must be gone as soon as the disc is, before the event loop
    // runs again. Only the summary text below is given time to catch up.
    QCOMPARE(dialog->list()->topLevelItemCount(), 0);
    QTRY_VERIFY(dialog->list()->topLevelItemCount() == 0 &&
                dialog->findChild<QLabel*>(QStringLiteral("DupesSummary"))
                    ->text()
                    .startsWith(QStringLiteral("Фильмов, записанных на нескольких дисках, нет")));
  }

  void theHtmlReportsDialogOffersTheCatalogPage() {
    file("Кино 1", "DVD", "Матрица", "1398,5 МБ", "2:16:17", "640x272");
    // The name is chosen without an extension; the program has to add the one of the selected
    // filter, which the files opened below confirm.
    const QString chosen = f_.path(QStringLiteral("каталог"));
    QStringList filters;
    // Must come before the click: the click does not return until the dialog is closed, and the
    // handler runs from a timer in the meantime. That is also why it can capture the locals by
    // reference.
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      dialog->selectNameFilter(QStringLiteral("Страница каталога (*.html)"));
      dialog->selectFile(chosen);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    });
    f_.click("CreateHtmBtn");
    // value(2) gives an empty string when there are fewer than three filters, so a missing filter
    // fails the comparison and does not end the program on a bad index.
    QCOMPARE(filters.value(2), QStringLiteral("Страница каталога (*.html)"));
    QFile page(chosen + QStringLiteral(".html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray bytes = page.readAll();
    QVERIFY(bytes.startsWith("<!DOCTYPE html>"));
    // The title is looked for as UTF-8 bytes, so a page written in the catalog's own Windows-1251
    // would fail here.
    QVERIFY(bytes.contains(QStringLiteral("[0,\"Матрица\",").toUtf8()));

    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      dialog->selectNameFilter(QStringLiteral("csv (*.csv)"));
      dialog->selectFile(chosen);
      static_cast<QDialog*>(dialog)->accept();
    });
    f_.click("CreateTxtBtn");
    // The text report's dialog has the three plain formats and no catalog page.
    QCOMPARE(filters, (QStringList{"htm (*.htm)", "txt (*.txt)", "csv (*.csv)"}));
    QFile csv(chosen + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs can tell the
    // encoding.
    QVERIFY(csv.readAll().startsWith("\xEF\xBB\xBF"));
  }
};

QTEST_MAIN(CollectionDialogsTest)
#include "collection_dialogs_test.moc"

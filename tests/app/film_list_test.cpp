// The collection as a list of films, the filter as you type, and undo and redo of the
// window's changes, driven through the real widgets.
#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "app_fixture.h"
#include "catalog/catalog.h"
#include "catalog_model.h"
#include "catalog_view.h"
#include "collection_pane.h"
#include "dialogs/options_form.h"
#include "dialogs/scan_dialog.h"
#include "film_list_model.h"
#include "qt_text.h"
#include "scan/scan_fixtures.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// Checks the film list, the filter and undo and redo, first on a FilmListModel over a bare Catalog
// and then in the program that ProgramFixture starts before a test and stops after it. Films get
// in by two ways: file() writes straight into the catalog, while addThroughTheForm() types and
// clicks as a user does and so leaves a step to undo. The outcome is read back as plain string
// lists, from a model by column() and from the tree view by shownTree(). New films reach the list
// at a later turn of the event loop, so a check that follows file() has to wait for them.
void file(Catalog& catalog, const char* disc, const char* title, const char* size = "",
          const char* duration = "", const char* codec = "") {
  AviInfoData& film = catalog.CurrentData;
  // Wiping the shared record first keeps the last film's fields out of this one, so an omitted
  // size or duration is really empty, as the sort checks need.
  film = {};
  // The catalog holds its texts in code page 1251 while these sources are UTF-8. Duration and
  // codec are plain ASCII here and go in unconverted.
  film.DiscName = utf8ToCp1251(disc);
  film.Title = utf8ToCp1251(title);
  film.DiscType = "DVD";
  film.Quality = "DVD Rip";
  film.FileSize = utf8ToCp1251(size);
  film.Duration = duration;
  film.VideoCodec = codec;
  // The reference still points at CurrentData, so the catalog is handed its own member.
  catalog.AddToData(film);
}

// Reads the display text of the top-level rows in the model's present order, so one comparison
// checks both the sorting and the filtering.
QStringList column(const QAbstractItemModel& model, int c) {
  QStringList out;
  for (int row = 0; row < model.rowCount(); ++row)
    out << model.index(row, c).data().toString();
  return out;
}

// The tree's texts as the view shows them: hidden rows left out.
QStringList shownTree(QTreeView& view) {
  QStringList out;
  QAbstractItemModel& model = *view.model();
  for (int d = 0; d < model.rowCount(); ++d) {
    // A hidden disc takes its films with it. A collapsed disc still lists them, because
    // isRowHidden() knows rows hidden one by one, not folded ones.
    if (view.isRowHidden(d, {}))
      continue;
    const QModelIndex disc = model.index(d, 0);
    out << disc.data().toString();
    for (int f = 0; f < model.rowCount(disc); ++f) {
      // The two leading spaces tell a film from a disc in the flat list.
      if (!view.isRowHidden(f, disc))
        out << QStringLiteral("  ") + model.index(f, 0, disc).data().toString();
    }
  }
  return out;
}

}  // namespace

// Qt Test runs the private slots in the order they stand, with init() and cleanup() around each
// test. What the program remembers between runs can reach the next test, so tests that switch the
// view switch it back.
class FilmListTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  void type(const char* name, const QString& text) {
    QWidget* target = f_.find<QLineEdit>(name);
    // No line edit of that name means a combo box, whose inner line edit takes the keys. The name
    // must therefore belong to one of the two.
    if (!target)
      target = f_.find<QComboBox>(name)->lineEdit();
    static_cast<QLineEdit*>(target)->clear();
    typeText(target, text);
  }
  // `joins`: the disc exists, and the question whether the film joins it is answered Yes.
  void addThroughTheForm(const QString& disc, const QString& title, bool joins = false) {
    type("cdNameEdit", disc);
    // Index 1 of the list is "DVD", the same type that file() writes.
    f_.find<QComboBox>("TypeCombo")->setCurrentIndex(1);
    type("QualityCombo", QStringLiteral("DVD Rip"));
    type("TitleEdit", title);
    if (joins)
      answerNextBox(QMessageBox::Yes);
    // An answer has to be lined up before this click, since the question comes up while the click
    // is still being handled.
    f_.click("AddBtn");
  }
  // Finds the node in the tree but selects it through the view, so the form and the list follow as
  // they do for a user. Without a title the disc itself is selected.
  void selectInTree(const char* disc, const char* title = nullptr) {
    CatalogTree& tree = f_.commands().tree();
    for (int d = 0; d < tree.topLevelCount(); ++d) {
      Node* n = tree.topLevel(d);
      if (n->text() != utf8ToCp1251(disc))
        continue;
      // Once the film is found, n is the film, which has no children of its own, and the loop ends
      // there.
      for (int i = 0; title && i < n->childCount(); ++i) {
        if (n->child(i)->text() == utf8ToCp1251(title))
          n = n->child(i);
      }
      CatalogView& view = f_.window().treeView();
      view.setCurrentIndex(f_.window().model().indexOf(n));
      return;
    }
    // QFAIL leaves this helper alone; the calling test is marked failed but runs on.
    QFAIL(disc);
  }
  QStringList treeTexts() { return shownTree(f_.window().treeView()); }
  // A key pressed in the active main window.
  void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    // Shortcuts reach a window only while it is active, and a dialog closed just before may have
    // taken the activation away.
    f_.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f_.window()));
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void init() { f_.start(); }
  void cleanup() { f_.stop(); }

  void listFollowsTheCatalogUnderTheModelTester() {
    Catalog catalog;
    FilmListModel model(catalog.tree());
    // The tester follows the model's signals through the changes below and turns a broken row
    // count, index or parent into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTreeView view;
    view.setModel(&model);

    file(catalog, "Диск 2", "Зорро", "1398,5 МБ", "1:30:00", "XviD");
    file(catalog, "Диск 1", "бета", "700 МБ", "2:00:00", "DivX");
    file(catalog, "Диск 1", "Альфа", "2 ГБ", "0:45:00", "XviD");
    file(catalog, "Диск 3", "Ёлки", "", "", "H.264");
    QCOMPARE(model.rowCount(), 0);  // new films come at the next turn of the event loop
    QTRY_COMPARE(model.rowCount(), 4);
    // filmCount() counts the films whatever the filter, rowCount() the rows that pass it. The two
    // part once a filter is set below.
    QCOMPARE(model.filmCount(), 4);

    // Columns are looked up by field name, so their order may change without breaking the test.
    const int title = model.columnOf("Title");
    const int disc = model.columnOf("DiscName");
    const int size = model.columnOf("FileSize");
    const int duration = model.columnOf("Duration");
    QCOMPARE(model.headerData(disc, Qt::Horizontal).toString(), QStringLiteral("Диск"));
    QCOMPARE(model.headerData(duration, Qt::Horizontal).toString(),
             QStringLiteral("Продолжительность"));
    // The tree's order until a column is sorted.
    QCOMPARE(column(model, title), (QStringList{"Зорро", "бета", "Альфа", "Ёлки"}));
    // Диск 2 was filed first and stands first, and the two films of Диск 1 stay together.
    QCOMPARE(column(model, disc), (QStringList{"Диск 2", "Диск 1", "Диск 1", "Диск 3"}));

    // Each case starts from the order the one before left, so a sort that did nothing would show
    // up.
    struct Sorted {
      int column;
      Qt::SortOrder order;
      QStringList titles;
    } const sorts[] = {
        // Letter case aside, Ё among the Е.
        {title, Qt::AscendingOrder, {"Альфа", "бета", "Ёлки", "Зорро"}},
        {title, Qt::DescendingOrder, {"Зорро", "Ёлки", "бета", "Альфа"}},
        // By value: 2 ГБ is more than 1398,5 МБ, a film without a size comes first.
        {size, Qt::AscendingOrder, {"Ёлки", "бета", "Зорро", "Альфа"}},
        {duration, Qt::DescendingOrder, {"бета", "Зорро", "Альфа", "Ёлки"}},
    };
    // Sorted as text, the sizes would run none, 1398,5 МБ, 2 ГБ, 700 МБ and put бета last. By
    // value they run none, 700 МБ, 1398,5 МБ, 2 ГБ.
    for (const Sorted& s : sorts) {
      model.sort(s.column, s.order);
      QCOMPARE(column(model, title), s.titles);
    }

    model.setFilter(QStringLiteral("xvid"));
    // The match is on the codec and ignores letter case. The last sort still holds, so Зорро with
    // 1:30:00 comes before Альфа with 0:45:00.
    QCOMPARE(column(model, title), (QStringList{"Зорро", "Альфа"}));
    QCOMPARE(model.filmCount(), 4);

    // A removed film leaves at once, its disc's films with a disc.
    catalog.removeDisc(catalog.tree().topLevel(1));
    // A plain comparison on purpose: a row whose node is gone must not outlive the removal, so
    // there is no waiting here as there is for new films.
    QCOMPARE(column(model, title), (QStringList{"Зорро"}));
    // A changed film is filtered again.
    Node* elki = catalog.tree().topLevel(1)->child(0);
    // The change is made on a copy and handed in through setRecord(), which is how the list comes
    // to hear of it. Диск 3 has moved up to index 1 now that Диск 1 is gone.
    AviInfoData record = *elki->record();
    record.VideoCodec = "XviD";
    catalog.tree().setRecord(elki, record);
    // Ёлки had H.264 and was filtered out; with XviD it passes and joins Зорро.
    QTRY_COMPARE(model.rowCount(), 2);
    catalog.tree().clear();
    QCOMPARE(model.rowCount(), 0);
  }

  // What a collector knows about a film shows in the list: year and genre at first, the
  // rating on demand; both figures sort by value, not as text.
  void yearAndGenreShowAtFirstAndFiguresSortByValue() {
    Catalog& catalog = f_.commands().catalog();
    // The figures are picked so that text order would be wrong: "1979" sorts before "927" and "10"
    // before "8.1" when compared letter by letter.
    const struct {
      const char* title;
      const char* year;
      const char* rating;
    } films[] = {{"Сталкер", "1979", "8.1"}, {"Метрополис", "927", "10"}, {"Без года", "", ""}};
    for (const auto& film : films) {
      file(catalog, "Диск", film.title);
      // The film just filed is the last on its disc, so this finds its node without a search by
      // title.
      Node* node = catalog.tree().topLevel(0)->lastChild();
      AviInfoData record = *node->record();
      record.description.change().Year = film.year;
      record.description.change().Genre = utf8ToCp1251("драма");
      record.description.change().Rating = film.rating;
      catalog.tree().setRecord(node, record);
    }
    f_.window().collection().showList(true);
    FilmListModel& model = f_.window().collection().listModel();
    QTRY_COMPARE(model.rowCount(), 3);
    QHeaderView& header = *f_.window().collection().listView().header();
    const int year = model.columnOf("Year");
    const int rating = model.columnOf("Rating");
    QCOMPARE(model.headerData(year, Qt::Horizontal).toString(), QStringLiteral("Год"));
    QVERIFY(!header.isSectionHidden(year));
    QVERIFY(!header.isSectionHidden(model.columnOf("Genre")));
    // A rating was given to two films, yet the column stays hidden until it is asked for.
    QVERIFY(header.isSectionHidden(rating));
    // The films share one genre, so the row order does not matter to this check.
    QCOMPARE(model.index(0, model.columnOf("Genre")).data().toString(), QStringLiteral("драма"));

    const int title = model.columnOf("Title");
    // Moving the header's sort indicator sorts the list as a click on the header would. The film
    // without a year counts as the lowest.
    header.setSortIndicator(year, Qt::AscendingOrder);
    QCOMPARE(column(model, title), (QStringList{"Без года", "Метрополис", "Сталкер"}));
    header.setSortIndicator(rating, Qt::DescendingOrder);
    // Descending gives 10, then 8.1, then the film without a rating.
    QCOMPARE(column(model, title), (QStringList{"Метрополис", "Сталкер", "Без года"}));
    // The view is remembered: the next test starts with the tree.
    header.setSortIndicator(title, Qt::AscendingOrder);
    f_.window().collection().showList(false);
  }

  void theFilterNarrowsTreeAndListAndEscapeClearsIt() {
    Catalog& catalog = f_.commands().catalog();
    file(catalog, "Фантастика", "Матрица", "", "", "XviD");
    file(catalog, "Фантастика", "Терминатор", "", "", "DivX");
    file(catalog, "Комедии", "Ёлки", "", "", "XviD");
    CollectionPane& pane = f_.window().collection();
    // Waits until the list has taken in the three films, so the counts after it need no waiting.
    QTRY_COMPARE(pane.countText(), QStringLiteral("3 из 3"));

    QLineEdit& filter = pane.filterEdit();
    QCOMPARE(filter.accessibleName(), QStringLiteral("Фильтр"));
    QCOMPARE(filter.placeholderText(), QStringLiteral("Фильтр: название, диск, год, жанр…"));
    // Without this check the shortcut below could pass with the focus already in place.
    QVERIFY(!filter.hasFocus());
    press(&f_.window(), Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(filter.hasFocus());

    typeText(&filter, QStringLiteral("елки"));
    // The typed "е" finds "Ё", and the small letter finds the capital. The other disc disappears
    // because none of its films pass.
    QCOMPARE(pane.countText(), QStringLiteral("1 из 3"));
    QCOMPARE(treeTexts(), (QStringList{"Комедии", "  Ёлки"}));
    QCOMPARE(column(pane.listModel(), 0), (QStringList{"Ёлки"}));

    filter.clear();
    // Both words must match, each in a field of its own: "xvid" is the codec and "фант" the disc's
    // name. Терминатор fails on the codec and Ёлки on the disc, which leaves Матрица.
    typeText(&filter, QStringLiteral("xvid фант"));
    QCOMPARE(pane.countText(), QStringLiteral("1 из 3"));
    QCOMPARE(treeTexts(), (QStringList{"Фантастика", "  Матрица"}));

    QTest::keyClick(&filter, Qt::Key_Escape);
    QCOMPARE(filter.text(), QString());
    QCOMPARE(pane.countText(), QStringLiteral("3 из 3"));
    // Two discs and three films, five rows in view again.
    QCOMPARE(treeTexts().size(), 5);
  }

  void listAndTreeShareTheSelectionAndTheSwitchIsRemembered() {
    Catalog& catalog = f_.commands().catalog();
    file(catalog, "Диск 1", "Бета");
    file(catalog, "Диск 1", "Альфа");
    CollectionPane& pane = f_.window().collection();
    QVERIFY(!pane.listShown());
    f_.click("ShowListBtn");
    QVERIFY(pane.listShown());
    QTRY_COMPARE(pane.listModel().rowCount(), 2);

    // A click on a row selects the film in the tree and shows it in the form.
    QTreeView& list = pane.listView();
    // Бета was filed first, but the list starts sorted by title, so it is in row 1 and Альфа in
    // row 0.
    const QRect second = list.visualRect(pane.listModel().index(1, 0));
    // visualRect() counts in the viewport's coordinates, so the click goes to the viewport and not
    // to the view.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(f_.commands().tree().selected()->text(), utf8ToCp1251("Бета"));
    QCOMPARE(f_.find<QLineEdit>("TitleEdit")->text(), QStringLiteral("Бета"));

    // And back: a film selected in the tree is the list's current row.
    selectInTree("Диск 1", "Альфа");
    QCOMPARE(list.currentIndex().row(), 0);
    QCOMPARE(list.currentIndex().data().toString(), QStringLiteral("Альфа"));

    // The other fields come on demand through the header's menu, and the choice stays.
    const int bpp = pane.listModel().columnOf("Bpp");
    QVERIFY(list.header()->isSectionHidden(bpp));
    QVERIFY(!list.header()->isSectionHidden(pane.listModel().columnOf("Quality")));
    QStringList offered;
    // The menu holds up the emit below until it closes, so the timer is set beforehand and fires
    // while the menu is open.
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(menu);
      for (QAction* a : menu->actions()) {
        offered << a->text();
        // Triggering the entry switches the column on, just as a click in the menu does.
        if (a->text() == QStringLiteral("Бит/пиксель"))
          a->trigger();
      }
      menu->close();
    });
    emit list.header()->customContextMenuRequested(QPoint(5, 5));
    // By now the menu is closed and the list of entries complete: one for each column, the hidden
    // ones included.
    QCOMPARE(offered.size(), pane.listModel().columnCount());
    QCOMPARE(offered.first(), QStringLiteral("Название"));
    QVERIFY(!list.header()->isSectionHidden(bpp));

    f_.restart();
    QVERIFY(f_.window().collection().listShown());
    // The window and its widgets are fetched anew after the restart; the references taken before
    // it belong to the previous run.
    QTreeView& listAgain = f_.window().collection().listView();
    QVERIFY(!listAgain.header()->isSectionHidden(bpp));
    const int audio = f_.window().collection().listModel().columnOf("AudioBitrate");
    // A column that nobody switched on is still hidden, so the restart brought back the choice
    // rather than showing everything.
    QVERIFY(listAgain.header()->isSectionHidden(audio));
    // The switch back is remembered too, which also leaves the tree in view for the tests that
    // follow.
    f_.click("ShowTreeBtn");
    f_.restart();
    QVERIFY(!f_.window().collection().listShown());
  }

  void everyChangeIsUndoneAndRedoneByTheToolbarAndTheKeys() {
    MainForm& window = f_.window();
    addThroughTheForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"));
    addThroughTheForm(QStringLiteral("Диск 1"), QStringLiteral("Матрица"), true);
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа", "  Матрица"}));
    // The save marks the state that undo is measured against below.
    f_.click("FileSaveBtn");
    QVERIFY(!window.isWindowModified());

    auto* undoButton = f_.find<QToolButton>("UndoBtn");
    auto* redoButton = f_.find<QToolButton>("RedoBtn");
    QVERIFY(undoButton && redoButton);
    f_.click("DelBtn");  // the film added last is selected
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа"}));
    QVERIFY(window.isWindowModified());
    QCOMPARE(undoButton->defaultAction()->text(), QStringLiteral("Отменить удаление «Матрица»"));
    // Compared by its beginning, because the keys may follow the text in a tooltip.
    QVERIFY(undoButton->toolTip().startsWith(QStringLiteral("Отменить удаление «Матрица»")));

    // Undone to the saved state, the catalog is unchanged again.
    press(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа", "  Матрица"}));
    QVERIFY(!window.isWindowModified());
    QVERIFY(!f_.commands().hasUnsavedChanges());
    QCOMPARE(redoButton->defaultAction()->text(), QStringLiteral("Повторить удаление «Матрица»"));

    // Ctrl+Shift+Z and Ctrl+Y both redo. The button's undo between them gives the second one
    // something to redo.
    press(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа"}));
    QVERIFY(window.isWindowModified());
    f_.click("UndoBtn");
    press(&window, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа"}));
    // Back at the saved state, from which the next part starts.
    f_.click("UndoBtn");

    // An apply: the film's texts come back whole.
    selectInTree("Диск 1", "Альфа");
    type("TitleEdit", QStringLiteral("Омега"));
    type("FileSizeEdit", QStringLiteral("700 МБ"));
    QTest::mouseClick(f_.find<QLabel>("ApplyBtnLbl"), Qt::LeftButton);
    // The renamed film now stands after Матрица, so undo has to restore its place as well as its
    // texts.
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Матрица", "  Омега"}));
    // The step is named by the title the film had before the change.
    QCOMPARE(undoButton->defaultAction()->text(), QStringLiteral("Отменить изменение «Альфа»"));
    f_.click("UndoBtn");
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа", "  Матрица"}));
    const Node* alfa = f_.commands().tree().topLevel(0)->child(0);
    // The form had left the size empty when the film was added, so empty is what must come back,
    // not 700 МБ.
    QCOMPARE(alfa->record()->FileSize, std::string());
    QVERIFY(!window.isWindowModified());

    // An add, and a disc deleted whole: each goes back where it was.
    addThroughTheForm(QStringLiteral("Диск 2"), QStringLiteral("Бета"));
    QCOMPARE(undoButton->defaultAction()->text(), QStringLiteral("Отменить добавление «Бета»"));
    selectInTree("Диск 1");
    // A disc is deleted after a question, unlike the single film above.
    answerNextBox(QMessageBox::Yes);
    f_.click("DelBtn");
    QCOMPARE(treeTexts(), (QStringList{"Диск 2", "  Бета"}));
    QCOMPARE(undoButton->defaultAction()->text(),
             QStringLiteral("Отменить удаление диска «Диск 1»"));
    f_.click("UndoBtn");
    // The disc returns ahead of Диск 2, with both films in their old order.
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа", "  Матрица", "Диск 2", "  Бета"}));
    f_.click("UndoBtn");
    // Диск 2 came into being with the film added to it, so undoing that add removes the disc as
    // well.
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа", "  Матрица"}));
    QVERIFY(!window.isWindowModified());
    // The history reaches back past the save: the next step to undo was made before it.
    QCOMPARE(undoButton->defaultAction()->text(), QStringLiteral("Отменить добавление «Матрица»"));
    // Redone, nothing asks again.
    f_.click("RedoBtn");
    // The first redo files Бета again, the second deletes Диск 1, and no answer was lined up for
    // either.
    f_.click("RedoBtn");
    QCOMPARE(treeTexts(), (QStringList{"Диск 2", "  Бета"}));
  }

  void theNameOrderAfterAnApplyIsUndoneWithIt() {
    // Set directly and not through the dialog, so the change of the option leaves no step to undo.
    f_.commands().options().SortCB = true;
    addThroughTheForm(QStringLiteral("Б"), QStringLiteral("б1"));
    addThroughTheForm(QStringLiteral("А"), QStringLiteral("а1"));
    QCOMPARE(treeTexts(), (QStringList{"А", "  а1", "Б", "  б1"}));
    // Filed out of order behind the window's back, then an apply sorts the catalog.
    file(f_.commands().catalog(), "Б", "б0");
    selectInTree("А", "а1");
    type("TitleEdit", QStringLiteral("а2"));
    QTest::mouseClick(f_.find<QLabel>("ApplyBtnLbl"), Qt::LeftButton);
    // The apply touched a film on А, yet б0 has moved ahead of б1 on the other disc: the sort
    // takes in the whole catalog.
    QCOMPARE(treeTexts(), (QStringList{"А", "  а2", "Б", "  б0", "  б1"}));
    f_.click("UndoBtn");  // one step: the order and the change
    // б0 stays, since it did not come by the window. Undo merely returns it behind б1, where it
    // was filed.
    QCOMPARE(treeTexts(), (QStringList{"А", "  а1", "Б", "  б1", "  б0"}));
    f_.click("RedoBtn");
    QCOMPARE(treeTexts(), (QStringList{"А", "  а2", "Б", "  б0", "  б1"}));
  }

  void aWholeDiscAddAndTheOptionsAreUndoneAsOneStepEach() {
    const std::string folder = toUtf8(f_.path(QStringLiteral("FILMS")));
    test::writeSmallAvi(folder + "/Matrix.avi");
    test::writeSmallAvi(folder + "/Alien.avi", test::SmallAvi{.frameCount = 9000});
    addThroughTheForm(QStringLiteral("Старый"), QStringLiteral("Фильм"));
    // A failed QVERIFY inside the handler leaves just the handler, so this flag tells the test
    // whether the handler got as far as adding.
    bool filed = false;
    whenModal<ScanDialog>([&](ScanDialog* dialog) {
      // The review model exists once the scan has got that far, so the button is not pressed
      // before there is something to add.
      QVERIFY(QTest::qWaitFor([dialog] { return dialog->reviewModel() != nullptr; }, 20000));
      answerNextBox(QMessageBox::Ok);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ScanAddBtn")),
                        Qt::LeftButton);
      filed = true;
      QVERIFY(QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 20000));
    });
    // The dialog runs inside this call, so its handler had to be set up before.
    f_.window().scanFolder(fromUtf8(folder));
    QVERIFY(filed);
    // Five nodes: Старый with its one film, and FILMS with two.
    QCOMPARE(f_.commands().tree().count(), std::size_t{5});
    auto* undoButton = f_.find<QToolButton>("UndoBtn");
    QCOMPARE(undoButton->defaultAction()->text(),
             QStringLiteral("Отменить добавление фильмов с диска «FILMS»"));
    f_.click("UndoBtn");
    QCOMPARE(treeTexts(), (QStringList{"Старый", "  Фильм"}));
    f_.click("RedoBtn");
    QCOMPARE(f_.commands().tree().count(), std::size_t{5});

    // The options, and the name order their closing ran, go back together.
    whenModal<OptionsForm>([](OptionsForm* form) {
      form->findChild<QCheckBox*>(QStringLiteral("SortCB"))->setChecked(true);
      form->close();
    });
    f_.click("OptionsBtn");
    QVERIFY(f_.commands().options().SortCB);
    // Latin letters sort before Cyrillic ones, so FILMS moves ahead of Старый, which had been
    // first by order of filing.
    QCOMPARE(treeTexts().first(), QStringLiteral("FILMS"));
    QCOMPARE(undoButton->defaultAction()->text(), QStringLiteral("Отменить изменение настроек"));
    f_.click("UndoBtn");
    QVERIFY(!f_.commands().options().SortCB);
    QCOMPARE(treeTexts().first(), QStringLiteral("Старый"));
  }
};

// The moc file is included below because the class with Q_OBJECT is declared in a source file and
// not in a header.
QTEST_MAIN(FilmListTest)
#include "film_list_test.moc"

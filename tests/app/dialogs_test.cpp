// The options and search dialogs bound to the commands: the check boxes show and set the
// options (a catalog load sets them), closing the options dialog orders the tree when
// sorting is on, and a search selects its node in the main window.
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app_fixture.h"
#include "catalog/catalog.h"
#include "catalog_model.h"
#include "catalog_view.h"
#include "dialogs/options_form.h"
#include "dialogs/search_form.h"
#include "qt_text.h"
#include "store/catalog_store.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

// A catalog file of two discs out of name order, saved with the given options.
void writeCatalog(const QString& path, const Options& options) {
  // The film on "Диск Б" is filed first, so the saved order is Б, А and any sorting shows at once.
  // "Диск А" gets two films, and "Матрица" is also a part of "Матрица 2", which gives the search
  // test two hits on different discs.
  Catalog catalog;
  for (const auto& [disc, title] :
       {std::pair{"Диск Б", "Матрица 2"}, std::pair{"Диск А", "Матрица"},
        std::pair{"Диск А", "Ёжик в тумане"}}) {
    // Cleared for each film, so that no field of the one before is carried over.
    catalog.CurrentData = {};
    catalog.CurrentData.DiscName = utf8ToCp1251(disc);
    catalog.CurrentData.Title = utf8ToCp1251(title);
    catalog.CurrentData.DiscType = "DVD";
    catalog.CurrentData.Quality = "DVD Rip";
    catalog.AddToData(catalog.CurrentData);
  }
  CatalogStore().SaveData(toUtf8(path), catalog, options);
}

// Without a parent index the rows are the top level of the tree, that is the discs, in the order
// the model shows them.
QStringList topLevelTexts(const CatalogModel& model) {
  QStringList out;
  for (int row = 0; row < model.rowCount(); ++row)
    out << model.index(row, 0).data().toString();
  return out;
}

}  // namespace

// There is no init slot here: a test first writes films.pkb and then calls start(), since the
// program loads that file when it starts. path() creates the folder on first use, so it works
// before the program exists. Dialogs are opened by toolbar clicks that block until they close, so
// each click has its whenModal handler set up beforehand.
class DialogsTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void cleanup() { f_.stop(); }

  void optionsDialogShowsAndSetsTheOptions() {
    Options stored;
    stored.SortCB = true;
    stored.AddToDiscCB = false;
    stored.EasyGenCB = true;
    writeCatalog(f_.path(QStringLiteral("films.pkb")), stored);
    f_.start();
    // SortCB is stored as on, yet loading keeps the file's order; the tree is sorted only when the
    // options dialog closes.
    QCOMPARE(topLevelTexts(f_.window().model()), (QStringList{"Диск Б", "Диск А"}));

    OptionsForm& dialog = f_.program().optionsForm();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройки"));
    auto* group = dialog.findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    QVERIFY(group);
    QCOMPARE(group->title(), QStringLiteral("Общие"));
    struct Box {
      const char* name;
      const char* caption;
      bool loaded;
    };
    // The loaded column is what the boxes must show after the start: SortCB, AddToDiscCB and
    // EasyGenCB as stored above, the other two at the defaults of Options.
    const Box boxes[] = {
        {"SortCB", "Сортировать список по имени (диски и их содержание) ", true},
        {"AddToDiscCB", "Запрос при добавлении в один диск", false},
        {"RemDiscCB", "Запрос при удалении диска", true},
        {"AutoSaveCB", "Запрос на сохранение файла при выходе из программы", true},
        {"EasyGenCB", "Краткое описание при генерации TXT или HTML файла", true},
    };
    // One under another, in this order.
    QCOMPARE(group->layout()->count(), 5);
    // The count check above keeps boxes[i] within its five entries, since a failed QCOMPARE leaves
    // the test. A new check box needs a new row in the table and a new count.
    for (int i = 0; i < group->layout()->count(); ++i) {
      const Box& b = boxes[i];
      // The cast gives null for a spacer or another kind of widget, and the next line then stops
      // the test before the pointer is used.
      auto* box = qobject_cast<QCheckBox*>(group->layout()->itemAt(i)->widget());
      QVERIFY(box);
      QCOMPARE(box->objectName(), QString::fromLatin1(b.name));
      QCOMPARE(box->text(), QString::fromUtf8(b.caption));
      QCOMPARE(box->isChecked(), b.loaded);
    }
    QVERIFY(qobject_cast<QVBoxLayout*>(group->layout()));

    // Shown from the toolbar: a tick changes the option at once; closing orders the tree.
    bool wasShown = false;
    // wasShown is needed because whenModal gives up silently after five seconds, and because a
    // failed check inside the handler returns from the lambda only.
    whenModal<OptionsForm>([&](OptionsForm* shown) {
      wasShown = true;
      QTest::mouseClick(shown->findChild<QCheckBox*>(QStringLiteral("AutoSaveCB")), Qt::LeftButton);
      // The box was loaded as ticked, so one click turns the option off, and it must be off while
      // the dialog is still open.
      QVERIFY(!f_.commands().options().AutoSaveCB);
      QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("CloseButton")),
                        Qt::LeftButton);
    });
    QTest::mouseClick(f_.find<QAbstractButton>("OptionsBtn"), Qt::LeftButton);
    QVERIFY(wasShown);
    QVERIFY(dialog.isHidden());
    // The order was Б, А before the dialog closed, and SortCB was on throughout.
    QCOMPARE(topLevelTexts(f_.window().model()), (QStringList{"Диск А", "Диск Б"}));

    // A catalog that is opened sets the boxes again.
    writeCatalog(f_.path(QStringLiteral("other.pkb")), Options{});
    whenModal<QFileDialog>([&](QFileDialog* fileDialog) {
      fileDialog->selectFile(f_.path(QStringLiteral("other.pkb")));
      static_cast<QDialog*>(fileDialog)->accept();  // QFileDialog hides it
    });
    QTest::mouseClick(f_.find<QAbstractButton>("FileOpenBtn"), Qt::LeftButton);
    QCOMPARE(f_.commands().DataFileName(), toUtf8(f_.path(QStringLiteral("other.pkb"))));
    // AddToDiscCB was loaded as off and EasyGenCB as on from the first file; both must now have
    // turned to the defaults saved in other.pkb.
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("AddToDiscCB"))->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("EasyGenCB"))->isChecked());
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("SortCB"))
                ->isChecked());  // never turned off by a load
  }

  void closingTheOptionsDialogByItsTitleBarAlsoOrders() {
    Options stored;
    stored.SortCB = true;
    writeCatalog(f_.path(QStringLiteral("films.pkb")), stored);
    f_.start();
    // close() goes past CloseButton, so the ordering has to hang on the dialog being closed and
    // not on that button's click.
    whenModal<OptionsForm>([](OptionsForm* shown) { shown->close(); });
    QTest::mouseClick(f_.find<QAbstractButton>("OptionsBtn"), Qt::LeftButton);
    QCOMPARE(topLevelTexts(f_.window().model()), (QStringList{"Диск А", "Диск Б"}));
  }

  void searchSelectsTheFoundNodeInTheMainWindow() {
    writeCatalog(f_.path(QStringLiteral("films.pkb")), Options{});
    f_.start();
    SearchForm& dialog = f_.program().searchForm();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Найти"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Что ищем?"));
    auto* find = dialog.findChild<QPushButton*>(QStringLiteral("SpeedButton1"));
    auto* next = dialog.findChild<QPushButton*>(QStringLiteral("SpeedButton2"));
    QCOMPARE(find->text(), QStringLiteral("Искать"));
    QCOMPARE(find->toolTip(), QStringLiteral("Поиск по выражению"));
    QCOMPARE(next->text(), QStringLiteral("Далее"));
    QCOMPARE(next->toolTip(), QStringLiteral("Искать далее (F3)"));  // the hint, then its key

    QStringList found;
    // Reads the view's current row, not the tree's selection, so the search must have reached what
    // the user sees. TitleEdit beside it shows that the film's data followed too.
    const auto current = [this] { return f_.window().treeView().currentIndex().data().toString(); };
    // The results are gathered here and compared after the dialog has closed, when a failure ends
    // the test itself and not just the handler.
    whenModal<SearchForm>([&](SearchForm* shown) {
      typeText(shown->findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("МАТРИЦА"));
      QTest::mouseClick(find, Qt::LeftButton);
      found << current() << f_.find<QLineEdit>("TitleEdit")->text();
      QTest::mouseClick(next, Qt::LeftButton);
      found << current() << f_.find<QLineEdit>("TitleEdit")->text();
      shown->close();
    });
    QTest::mouseClick(f_.find<QAbstractButton>("FindBtn"), Qt::LeftButton);
    // The search ignores case, matches a part of a title and goes in tree order: first "Матрица 2"
    // on "Диск Б", then "Матрица" on "Диск А".
    QCOMPARE(found, (QStringList{"Матрица 2", "Матрица 2", "Матрица", "Матрица"}));
    // Row 1 is "Диск А", which holds the second hit; selecting a film must open its disc.
    QVERIFY(f_.window().treeView().isExpanded(f_.window().model().index(1, 0)));

    // The text stays for the next showing.
    QString kept;
    // The second showing types nothing, so the text read here can only come from the first one.
    whenModal<SearchForm>([&](SearchForm* shown) {
      kept = shown->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
      shown->close();
    });
    QTest::mouseClick(f_.find<QAbstractButton>("FindBtn"), Qt::LeftButton);
    QCOMPARE(kept, QStringLiteral("МАТРИЦА"));
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"

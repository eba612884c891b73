// The main window without a mouse: "Применить" in the Tab order and acting on Space and
// Enter, Enter in a film's field, and the keys of the commands, named in the tooltips.
#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "app_fixture.h"
#include "apply_control.h"
#include "catalog_model.h"
#include "catalog_view.h"
#include "dialogs/search_form.h"
#include "qt_text.h"

using namespace kestrova;
using namespace kestrova::test;

// Records the pages the program asks the desktop to open.
class PageRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened << url; }
};

class KeyboardTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  QLineEdit* edit(const char* name) { return f_.find<QLineEdit>(name); }

  // Two discs with one film each, the first film selected.
  void fileTwoFilms() {
    MainCommands& c = f_.commands();
    for (const char* title : {"Альфа", "Бета"}) {
      c.form().cdName = utf8ToCp1251(std::string("Диск ") + title);
      c.form().type = "CD";
      c.form().quality = "TS";
      c.form().file = FileTexts{};
      c.form().file.Title = utf8ToCp1251(title);
      c.SD();
    }
    c.tree().select(c.tree().first()->firstChild());
    QApplication::processEvents();
  }

  // A key pressed in the active main window (a closed dialog gives the activation back).
  void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (!QApplication::activeModalWidget()) {
      f_.window().activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&f_.window()));
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void init() {
    f_.start();
    f_.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f_.window()));
  }
  void cleanup() { f_.stop(); }

  void applyComesAfterTheLastFieldAndActsOnSpaceAndEnter() {
    fileTwoFilms();
    auto* apply = f_.find<ApplyControl>("ApplyControl");
    QVERIFY(apply);
    for (const int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
      edit("bppEdit")->setFocus();
      press(edit("bppEdit"), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), apply);
      edit("FileSizeEdit")->setText(QStringLiteral("%1 МБ").arg(key));
      press(apply, key);
      QCOMPARE(f_.window().statusText(), QStringLiteral("Изменения сохранены"));
      QCOMPARE(fromCp1251(f_.commands().tree().first()->firstChild()->record()->FileSize),
               QStringLiteral("%1 МБ").arg(key));
      f_.commands().SetVariables();  // a status of its own for the next key
      f_.commands().tree().select(f_.commands().tree().first()->firstChild());
      QApplication::processEvents();
    }
  }

  void enterInAFilmsFieldAppliesOnlyToAFilm() {
    fileTwoFilms();
    edit("TitleEdit")->setFocus();
    edit("TitleEdit")->setText(QStringLiteral("Альфа 2"));
    press(edit("TitleEdit"), Qt::Key_Return);
    QCOMPARE(f_.window().statusText(), QStringLiteral("Изменения сохранены"));
    QCOMPARE(fromCp1251(f_.commands().tree().first()->firstChild()->text()),
             QStringLiteral("Альфа 2"));

    // A disc selected: Enter changes nothing and says nothing.
    f_.commands().tree().select(f_.commands().tree().topLevel(1));
    QApplication::processEvents();
    const QString status = f_.window().statusText();
    auto* quality = f_.find<QComboBox>("QualityCombo");
    quality->lineEdit()->setFocus();
    quality->setCurrentText(QStringLiteral("WP"));
    press(quality->lineEdit(), Qt::Key_Enter);
    QCOMPARE(f_.window().statusText(), status);
    QCOMPARE(fromCp1251(f_.commands().tree().topLevel(1)->firstChild()->record()->Quality),
             QStringLiteral("TS"));
  }

  void tooltipsNameTheKeysAfterTheHint() {
    const struct {
      const char* control;
      const char* tooltip;
    } cases[] = {
        {"FileOpenBtn", "Открыть файл данных (Ctrl+O)"},
        {"FileSaveBtn", "Сохранить (Ctrl+S)"},
        {"ScanBtn", "Добавить диск целиком (Ctrl+Shift+A)"},
        {"AboutBtn", "Помощь (F1)"},
        {"ExitBtn", "Выход (Ctrl+Q)"},
        {"FindBtn", "Поиск (Ctrl+F)"},
        {"DelBtn", "Del"},
        {"OptionsBtn", "Настройки"},
        {"AddBtn", "Добавить в список"},
    };
    for (const auto& c : cases) {
      auto* button = f_.find<QAbstractButton>(c.control);
      QVERIFY2(button, c.control);
      QCOMPARE(button->toolTip(), QString::fromUtf8(c.tooltip));
    }
    auto* next =
        f_.program().searchForm().findChild<QAbstractButton*>(QStringLiteral("SpeedButton2"));
    QCOMPARE(next->toolTip(), QStringLiteral("Искать далее (F3)"));
  }

  void keysRunTheirCommands() {
    fileTwoFilms();
    MainForm& window = f_.window();
    CatalogView& tree = window.treeView();

    // Ctrl+O and Ctrl+Shift+A open their file dialogs.
    const auto dialogOf = [&](int key, Qt::KeyboardModifiers modifiers) {
      QString seen;
      whenModal<QFileDialog>([&](QFileDialog* dialog) {
        seen = dialog->fileMode() == QFileDialog::Directory ? QStringLiteral("folder")
                                                            : dialog->nameFilters().join(';');
        dialog->reject();
      });
      press(&window, key, modifiers);
      return seen;
    };
    QVERIFY(dialogOf(Qt::Key_O, Qt::ControlModifier)
                .startsWith(QStringLiteral("Файлы базы данных программы (*.ini *.pkb)")));
    QCOMPARE(dialogOf(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier),
             QStringLiteral("folder"));

    // Ctrl+S saves.
    press(&window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo::exists(f_.path(QStringLiteral("films.pkb"))));
    QVERIFY(window.statusText().endsWith(QStringLiteral(" ) - сохранен")));

    // Ctrl+F shows the search dialog; F3 there and in the window finds the next node.
    whenModal<SearchForm>([&](SearchForm* form) {
      auto* text = form->findChild<QLineEdit*>(QStringLiteral("Edit1"));
      text->setText(QStringLiteral("а"));
      QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1")),
                        Qt::LeftButton);
      press(text, Qt::Key_F3);
      form->close();
    });
    press(&window, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("Альфа"));
    press(&window, Qt::Key_F3);
    QCOMPARE(tree.currentIndex().data().toString(), QStringLiteral("Диск Бета"));
    QCOMPARE(window.statusText(), QStringLiteral("Поиск \"а\": найдено \"Диск Бета\""));
    tree.setCurrentIndex(window.model().index(0, 0, window.model().index(0, 0)));

    // Del in a text box edits the text; in the tree it deletes the film.
    edit("TitleEdit")->setFocus();
    press(edit("TitleEdit"), Qt::Key_Delete);
    QCOMPARE(window.model().rowCount(), 2);
    tree.setFocus();
    press(&tree, Qt::Key_Delete);
    QCOMPARE(window.model().rowCount(), 1);
    QCOMPARE(window.statusText(), QStringLiteral("Фильм \"Альфа\" удален"));

    // F1 opens the manual.
    PageRecorder pages;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &pages, "open");
    press(&window, Qt::Key_F1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(pages.opened.size(), 1);

    // Ctrl+Q closes the window, by the usual question.
    BoxSeen seen;
    answerNextBox(QMessageBox::No, &seen);
    press(&window, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(seen.shown);
    QVERIFY(!window.isVisible());
  }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"

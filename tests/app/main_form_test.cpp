// The main window driven as a user drives it: typing into the fields, clicking the buttons,
// answering the real question boxes; the tree, the fields and the status bar must show what
// the commands did.
#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app_fixture.h"
#include "catalog_model.h"
#include "catalog_view.h"
#include "commands/web_settings.h"
#include "dialogs/options_form.h"
#include "dialogs/search_form.h"
#include "qt_text.h"

using namespace kestrova;
using namespace kestrova::test;

// Records the pages the program asks the desktop to open.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Kept in the order of the requests, so a test can count them and look at each.
  QList<QUrl> opened;

 public slots:
  // QDesktopServices finds this method by the name passed to setUrlHandler, so it has to stay a
  // slot that takes one URL.
  void open(const QUrl& url) { opened << url; }
};

// The tests share nothing but the fixture, which is started afresh for each of them with an empty
// catalog named films.pkb. Boxes and dialogs are modal and hold up the click that opens them, so
// their answers are always set up before that click, with answerNextBox() or whenModal().
class MainFormTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  // Gives null for a name that belongs to another kind of widget, which type() relies on to tell a
  // combo box from a line edit.
  QLineEdit* edit(const char* name) { return f_.find<QLineEdit>(name); }
  QComboBox* combo(const char* name) { return f_.find<QComboBox>(name); }
  void type(const char* field, const QString& text) {
    QWidget* target = edit(field);
    if (!target)
      target = combo(field)->lineEdit();
    // Emptying the field first makes the typed text replace the old one. With an empty text this
    // alone is the whole effect.
    static_cast<QLineEdit*>(target)->clear();
    typeText(target, text);
  }
  // Sets the same five fields on each call, the size included, so nothing in them is left over
  // from the film before. The other file fields keep what they had.
  void fillForm(const QString& disc, const QString& title, const QString& size = {}) {
    type("cdNameEdit", disc);
    combo("TypeCombo")->setCurrentIndex(1);  // picked from the list: "DVD"
    type("QualityCombo", QStringLiteral("DVD Rip"));
    type("TitleEdit", title);
    type("FileSizeEdit", size);
  }
  // Reads the model and not the view, so the films of a collapsed disc are in the list too. A film
  // is indented by two spaces.
  QStringList treeTexts() {
    QStringList out;
    const CatalogModel& model = f_.window().model();
    for (int d = 0; d < model.rowCount(); ++d) {
      const QModelIndex disc = model.index(d, 0);
      out << disc.data().toString();
      for (int r = 0; r < model.rowCount(disc); ++r) {
        out << QStringLiteral("  ") + model.index(r, 0, disc).data().toString();
      }
    }
    return out;
  }
  // With nothing current the index is invalid and this is an empty string.
  QString currentText() { return f_.window().treeView().currentIndex().data().toString(); }

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void init() { f_.start(); }
  void cleanup() { f_.stop(); }

  void startsWithEveryControlInPlace() {
    MainForm& window = f_.window();
    // The caption, then the catalog's file name, and a mark once something is unsaved.
    QCOMPARE(window.windowTitle(), QStringLiteral("Кестрова - 0.5.0 — films.pkb[*]"));
    // The [*] in the title is Qt's placeholder: windowTitle() returns it as it stands, and the
    // window shows a mark there only while it is modified.
    QVERIFY(!window.isWindowModified());
    QVERIFY(window.maximumSize().width() > window.minimumSize().width());  // resizable
    // The status bar gives the full path, the title just the file name.
    QCOMPARE(window.statusText(), f_.path(QStringLiteral("films.pkb")));
    QCOMPARE(window.model().rowCount(), 0);
    // Both dialogs exist from the start and are merely hidden, so other tests can reach them
    // without opening them.
    QVERIFY(f_.program().searchForm().isHidden());
    QVERIFY(f_.program().optionsForm().isHidden());

    struct Expected {
      const char* name;
      const char* caption;  // empty: an icon button
      const char* hint;
    };
    const Expected controls[] = {
        {"FileOpenBtn", "", "Открыть файл данных"},
        {"FileSaveBtn", "", "Сохранить"},
        {"OptionsBtn", "", "Настройки"},
        {"ScreenBtn", "", "Сделать скриншоты"},
        {"WebBtn", "", "Посетить сайт программы"},
        {"AboutBtn", "", "Помощь"},
        {"ExitBtn", "", "Выход"},
        {"ListLbl", "Оптические носители", ""},
        {"DiskInfoPaneLbl", "Информация о видео", ""},
        {"DiskNameLbl", "Название диска*", ""},
        {"DiskTypeLbl", "Тип диска*", ""},
        {"QualityLbl", "Качество*", ""},
        {"FileInfoPaneLbl", "Информация о файле", ""},
        {"TitleLbl", "Название:", ""},
        {"fSizeLbl", "Размер файла:", ""},
        {"LenLbl", "Продолжительность:", ""},
        {"vResLbl", "Разрешение:", ""},
        {"FccLbl", "Декодер (FourCC):", ""},
        {"vCodecLbl", "Видео кодек:", ""},
        {"bVideoLbl", "Битрейт видео:", ""},
        {"aCodecLbl", "Аудио кодек:", ""},
        {"bAudioLbl", "Битрейт аудио:", ""},
        {"bppLbl", "Бит/пиксель:", ""},
        {"ApplyBtnLbl", "Применить", "Применить изменения"},
        {"OpenAVIBtn", "Открыть AVI", ""},
        {"AddBtn", "Добавить", "Добавить в список"},
        {"DelBtn", "Удалить", ""},
        {"FindBtn", "Найти", "Поиск"},
        {"CreateTxtBtn", "Создать TXT", "Генерировать TXT файл"},
        {"CreateHtmBtn", "Создать HTML", "Генерировать HTML файл"},
    };
    for (const Expected& c : controls) {
      QWidget* widget = f_.find<QWidget>(c.name);
      QVERIFY2(widget, c.name);
      QVERIFY2(widget->isVisible(), c.name);
      // The hint as it stands; the keys of a command may follow it.
      QCOMPARE(widget->toolTip().left(QString::fromUtf8(c.hint).size()), QString::fromUtf8(c.hint));
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), QString::fromUtf8(c.caption));
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // An icon button must really have no text, since its empty caption is compared like the
        // others.
        QCOMPARE(button->text(), QString::fromUtf8(c.caption));
        // The icon is demanded of tool buttons alone; a plain push button may do without.
        if (qobject_cast<QToolButton*>(button))
          QVERIFY2(!button->icon().isNull(), c.name);
      } else {
        // A name in the table that is neither a label nor a button counts as a mistake in the
        // table or the window.
        QFAIL(c.name);
      }
    }

    for (const char* field :
         {"cdNameEdit", "TitleEdit", "FileSizeEdit", "LenEdit", "FrameSizeEdit", "FourCCEdit",
          "vCodecEdit", "vBitrateEdit", "aCodecEdit", "aBitrateEdit", "bppEdit"}) {
      QVERIFY2(edit(field) && edit(field)->text().isEmpty(), field);
    }
    const auto items = [](QComboBox* list) {
      QStringList out;
      for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
      return out;
    };
    QVERIFY(combo("TypeCombo")->isEditable() && combo("QualityCombo")->isEditable());
    QCOMPARE(items(combo("TypeCombo")), (QStringList{"CD", "DVD", "DVD-DL", "Blu-Ray"}));
    QCOMPARE(items(combo("QualityCombo")),
             (QStringList{"Cam Rip", "DVD Rip", "HDTV Rip", "TV Rip", "TS", "WP"}));
    // The boxes offer choices but start with none taken, so a disc type nobody chose is noticed
    // when a film is added.
    QVERIFY(combo("TypeCombo")->currentText().isEmpty());
  }

  void addsWhatIsTypedAndAsksBeforeJoiningADisc() {
    f_.click("AddBtn");
    // The title is asked for first. Once it is there, the starred disc fields are what the next
    // message is about.
    QCOMPARE(f_.window().statusText(), QStringLiteral("Введите название видео"));
    type("TitleEdit", QStringLiteral("Матрица"));
    f_.click("AddBtn");
    QCOMPARE(f_.window().statusText(),
             QStringLiteral("Пожалуйста заполните все поля, помеченные звездочкой"));
    QVERIFY(treeTexts().isEmpty());

    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Матрица"), QStringLiteral("700 МБ"));
    f_.click("AddBtn");
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Матрица"}));
    QCOMPARE(currentText(), QStringLiteral("Матрица"));
    // The new disc opens by itself; otherwise the film just added would be out of sight.
    QVERIFY(f_.window().treeView().isExpanded(f_.window().model().index(0, 0)));
    // Looks at the stored record too, since a right title in the tree says nothing about the other
    // fields.
    const AviInfoData& filed = *f_.commands().tree().first()->firstChild()->record();
    QCOMPARE(fromCp1251(filed.DiscType), QStringLiteral("DVD"));
    QCOMPARE(fromCp1251(filed.FileSize), QStringLiteral("700 МБ"));

    // Only the title changes, so the film is headed for a disc that exists, and that brings up the
    // question.
    type("TitleEdit", QStringLiteral("Матрица 2"));
    BoxSeen seen;
    answerNextBox(QMessageBox::No, &seen);
    f_.click("AddBtn");
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Диск уже сушествует"));
    QCOMPARE(seen.text,
             QStringLiteral("Диск с именем \"Диск 1\" уже существует, хотите добавить в него?"));
    // The buttons are checked by count and by name and not by place, because their order depends
    // on the platform's style.
    QCOMPARE(seen.buttons.size(), 2);
    QVERIFY(seen.buttons.contains(QStringLiteral("Да")));
    QVERIFY(seen.buttons.contains(QStringLiteral("Нет")));
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Матрица"}));

    answerNextBox(QMessageBox::Yes);
    // The refusal left the form as it was, so the same click can be repeated without typing
    // anything again.
    f_.click("AddBtn");
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Матрица", "  Матрица 2"}));
    QCOMPARE(currentText(), QStringLiteral("Матрица 2"));
    QCOMPARE(edit("TitleEdit")->text(), QStringLiteral("Матрица 2"));

    // The same film again: the information box names it and its disc; nothing is added.
    type("cdNameEdit", QStringLiteral("Другой диск"));
    // The disc is new this time, so no question about joining comes first. The film is found on
    // Диск 1 although another disc is typed in.
    answerNextBox(QMessageBox::Ok, &seen);
    f_.click("AddBtn");
    QCOMPARE(seen.title, QStringLiteral("Kestrova"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.text, QStringLiteral("Фильм \"Матрица 2\" уже есть на диске \"Диск 1\""));
    // Still one disc and two films: Другой диск was not created for a film that was turned away.
    QCOMPARE(treeTexts().size(), 3);
  }

  void charactersTheCodePageLacksBecomeQuestionMarks() {
    type("TitleEdit", QStringLiteral("Amélie — 2001"));  // no é, but the dash is in the code page
    QCOMPARE(edit("TitleEdit")->text(), QStringLiteral("Am?lie — 2001"));
    // The letter is replaced as it is typed, so the field shows the user exactly what the catalog
    // would store.
    QCOMPARE(fromCp1251(f_.commands().form().file.Title), QStringLiteral("Am?lie — 2001"));
  }

  void selectingANodeShowsItInTheForm() {
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"), QStringLiteral("700 МБ"));
    f_.click("AddBtn");
    fillForm(QStringLiteral("Диск 2"), QStringLiteral("Бета"), QStringLiteral("1400 МБ"));
    // Replaces the quality that fillForm() typed, so the two films differ in it and a mix-up would
    // be seen.
    type("QualityCombo", QStringLiteral("TV Rip"));
    f_.click("AddBtn");
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа", "Диск 2", "  Бета"}));

    CatalogView& view = f_.window().treeView();
    // Films are children of their disc's index, so the inner index is the first disc and the outer
    // one its first film.
    const QModelIndex alpha = f_.window().model().index(0, 0, f_.window().model().index(0, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(alpha).center());
    // The click has to arrive in the program's own tree as well as in the view; the fields below
    // are filled from that selection.
    QCOMPARE(f_.commands().tree().selected()->text(), utf8ToCp1251("Альфа"));
    QCOMPARE(edit("TitleEdit")->text(), QStringLiteral("Альфа"));
    QCOMPARE(edit("FileSizeEdit")->text(), QStringLiteral("700 МБ"));
    QCOMPARE(edit("cdNameEdit")->text(), QStringLiteral("Диск 1"));
    QCOMPARE(combo("QualityCombo")->currentText(), QStringLiteral("DVD Rip"));

    // A disc: its first film's disc data; the quality and file fields empty, the title kept.
    const QModelIndex disc2 = f_.window().model().index(1, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(disc2).center());
    QCOMPARE(edit("cdNameEdit")->text(), QStringLiteral("Диск 2"));
    QCOMPARE(combo("TypeCombo")->currentText(), QStringLiteral("DVD"));
    // DVD is shown from the disc's film, but its TV Rip is not, since a quality belongs to a film
    // and not to a disc.
    QCOMPARE(combo("QualityCombo")->currentText(), QString());
    QCOMPARE(edit("FileSizeEdit")->text(), QString());
    QCOMPARE(edit("TitleEdit")->text(), QStringLiteral("Альфа"));
  }

  void deletingADiscAsksFirst() {
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"));
    f_.click("AddBtn");
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Бета"));
    answerNextBox(QMessageBox::Yes);
    f_.click("AddBtn");
    CatalogView& view = f_.window().treeView();
    const QModelIndex disc = f_.window().model().index(0, 0);
    // Adding had left the film selected, so the disc is clicked to make it the thing that is
    // deleted.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(disc).center());

    BoxSeen seen;
    answerNextBox(QMessageBox::No, &seen);
    f_.click("DelBtn");
    QCOMPARE(seen.title, QStringLiteral("Подтверждение"));
    QCOMPARE(seen.text, QStringLiteral("Вы уверены что хотите удалить диск, со всем содержимым?"));
    // After "Нет" the disc and both films are still there, three rows.
    QCOMPARE(treeTexts().size(), 3);

    answerNextBox(QMessageBox::Yes);
    f_.click("DelBtn");
    QVERIFY(treeTexts().isEmpty());
    // With the tree empty nothing may stay current, or the view would point at a node that is
    // gone.
    QVERIFY(!view.currentIndex().isValid());
  }

  void deletingAFilmSelectsItsNeighbour() {
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"));
    f_.click("AddBtn");
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Бета"));
    answerNextBox(QMessageBox::Yes);
    f_.click("AddBtn");
    QCOMPARE(currentText(), QStringLiteral("Бета"));
    f_.click("DelBtn");  // a film goes without a question
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа"}));
    QCOMPARE(currentText(), QStringLiteral("Альфа"));
    // The view, the program's tree and the form must agree on the neighbour; a selection moved in
    // just one of them would send the next command to the wrong film.
    QCOMPARE(f_.commands().tree().selected()->text(), utf8ToCp1251("Альфа"));
    QCOMPARE(edit("TitleEdit")->text(), QStringLiteral("Альфа"));
  }

  void applyControlLooksAndApplies() {
    auto* label = f_.find<QLabel>("ApplyBtnLbl");
    auto* image = f_.find<QLabel>("ApplyBtnImg");
    auto* hover = f_.find<QLabel>("ApplyHoverImg");
    QVERIFY(label && image && hover);
    // This label is never shown itself. It holds the picture that the visible one takes over while
    // the mouse is above the control.
    QVERIFY(!hover->isVisible());
    const QImage normal = image->pixmap().toImage();
    // If the two pictures were the same, the comparison after the mouse enters would prove
    // nothing.
    QVERIFY(normal != hover->pixmap().toImage());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)));
    // The event is sent straight to the label, so the test does not depend on where the real mouse
    // pointer is.
    QApplication::sendEvent(label, &enter);
    QCOMPARE(image->pixmap().toImage(), hover->pixmap().toImage());

    const QPoint labelAt = label->pos();
    const QPoint imageAt = image->pos();
    // The right button shows the pressed look without applying anything, which keeps this part
    // apart from the apply below.
    QTest::mousePress(label, Qt::RightButton);
    QCOMPARE(label->pos(), labelAt + QPoint(0, 1));
    // The text and the picture sink by one pixel together, and both must return when the button is
    // released.
    QCOMPARE(image->pos(), imageAt + QPoint(0, 1));
    QTest::mouseRelease(label, Qt::RightButton);
    QCOMPARE(label->pos(), labelAt);
    QCOMPARE(image->pos(), imageAt);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    QCOMPARE(image->pixmap().toImage(), normal);

    // A right click applies nothing; a left click applies the form to the selected film.
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Бета"));
    f_.click("AddBtn");
    type("TitleEdit", QStringLiteral("Альфа"));
    QTest::mouseClick(label, Qt::RightButton);
    // The title in the form already differs from the film's, so a right click that applied would
    // be seen here.
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Бета"}));
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(f_.window().statusText(), QStringLiteral("Изменения сохранены"));
    QCOMPARE(treeTexts(), (QStringList{"Диск 1", "  Альфа"}));
    // Two full clicks later the label is where it started, so the one-pixel shifts do not add up.
    QCOMPARE(label->pos(), labelAt);
  }

  void openingAnAviFillsTheFileFieldsAndTheirTooltips() {
    const QString avi = QStringLiteral(KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi");
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      dialog->selectFile(avi);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    });
    f_.click("OpenAVIBtn");
    // The title is the file's name without its folder and extension.
    QCOMPARE(edit("TitleEdit")->text(), QStringLiteral("xvid_mp3_25fps"));
    const char* const fileFields[] = {
        "TitleEdit",  "FileSizeEdit", "LenEdit",    "FrameSizeEdit", "FourCCEdit",
        "vCodecEdit", "vBitrateEdit", "aCodecEdit", "aBitrateEdit",  "bppEdit"};
    for (const char* field : fileFields) {
      QVERIFY2(!edit(field)->text().isEmpty(), field);
      // Right after opening, tooltip and text are the same; they part as soon as the field is
      // edited, as below.
      QCOMPARE(edit(field)->toolTip(), edit(field)->text());
    }
    // The tooltips keep the probed texts while the fields are edited.
    const QString probedSize = edit("FileSizeEdit")->text();
    type("FileSizeEdit", QStringLiteral("1 ГБ"));
    QCOMPARE(edit("FileSizeEdit")->toolTip(), probedSize);

    // A file that is no AVI: the error box names it; the fields keep what they had.
    const QString notAvi = f_.path(QStringLiteral("broken.avi"));
    QFile junk(notAvi);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a RIFF file");
    // Closed before the program opens it, so the bytes are on disk by then.
    junk.close();
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      dialog->selectFile(notAvi);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    });
    BoxSeen seen;
    // Two modal windows follow one another here: the file dialog chosen from above, then the error
    // box answered by this line.
    answerNextBox(QMessageBox::Ok, &seen);
    f_.click("OpenAVIBtn");
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QCOMPARE(seen.icon, QMessageBox::Critical);
    // Compared by its beginning, as a reason may follow the file's name.
    QVERIFY2(seen.text.startsWith(QStringLiteral("Невозможно открыть ") + notAvi),
             qPrintable(seen.text));
    // The title from the first film stands, so a failed opening does not empty the form halfway.
    QCOMPARE(edit("TitleEdit")->text(), QStringLiteral("xvid_mp3_25fps"));
  }

  void reportDialogsOfferTheirFiltersAndTheLastPath() {
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"));
    f_.click("AddBtn");
    // Chosen without an extension, so the checks below show that the program adds the one of the
    // selected filter.
    const QString chosen = f_.path(QStringLiteral("список"));
    QStringList filters;
    QString preselected;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      filters = dialog->nameFilters();
      // Read before a file is selected, so this is what the program offered and not what the test
      // did.
      preselected = dialog->selectedNameFilter();
      dialog->selectFile(chosen);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    });
    f_.click("CreateHtmBtn");
    QCOMPARE(filters, (QStringList{"htm (*.htm)", "txt (*.txt)", "Страница каталога (*.html)"}));
    // Both report buttons open the same kind of dialog; what differs is the filter that is
    // selected beforehand.
    QCOMPARE(preselected, QStringLiteral("htm (*.htm)"));
    QVERIFY(QFileInfo::exists(chosen + QStringLiteral(".htm")));

    QStringList offered;
    whenModal<QFileDialog>([&](QFileDialog* dialog) {
      preselected = dialog->selectedNameFilter();
      offered = dialog->selectedFiles();
      dialog->selectFile(chosen);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
    });
    f_.click("CreateTxtBtn");
    QCOMPARE(preselected, QStringLiteral("txt (*.txt)"));
    // The second dialog starts from the path chosen in the first, without the .htm, so the new
    // report does not end up as a double extension.
    QCOMPARE(offered, QStringList{chosen});
    QVERIFY(QFileInfo::exists(chosen + QStringLiteral(".txt")));
    QCOMPARE(f_.window().statusText(),
             QStringLiteral("Файл - ( ") + chosen + QStringLiteral(" ) был создан"));
  }

  void openDialogsOfferTheirFilters() {
    // Clicks the button, notes the filters and cancels. The click returns after the dialog has
    // closed, so the list is filled by the time it is returned.
    const auto filterOf = [&](const char* button) {
      QStringList filters;
      whenModal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        dialog->reject();
      });
      f_.click(button);
      return filters;
    };
    QCOMPARE(filterOf("OpenAVIBtn"),
             (QStringList{QStringLiteral("Видеофайлы (*.avi *.divx *.mkv *.webm *.mp4 *.m4v *.mov "
                                         "*.3gp *.mpg *.mpeg *.m2v *.vob *.dat *.ts *.m2ts *.mts "
                                         "*.wmv *.asf *.ogm *.ogv *.flv *.rm *.rmvb VIDEO_TS.IFO)"),
                          QStringLiteral("Файлы в формате AVI (*.avi)"),
                          QStringLiteral("Все файлы (*)")}));
    QCOMPARE(filterOf("FileOpenBtn"),
             (QStringList{QStringLiteral("Файлы базы данных программы (*.ini *.pkb)"),
                          QStringLiteral("Резервные копии (*.bak *.bak.*)"),
                          QStringLiteral("Все файлы (*)")}));
    // Cancelling the catalog dialog changes nothing, not even the status bar.
    QCOMPARE(f_.window().statusText(), f_.path(QStringLiteral("films.pkb")));
  }

  void closingAsksAndAFailedSaveKeepsTheWindowOpen() {
    // A catalog in a folder that does not exist cannot be saved.
    f_.stop();
    // The fixture is started again because the catalog's path is given at the start.
    f_.start(f_.path(QStringLiteral("missing/films.pkb")));
    MainForm& window = f_.window();

    // The error, then the offer to save elsewhere: "Нет" keeps the window open.
    f_.commands().options().AutoSaveCB = false;
    BoxSeen error, offer;
    whenModal<QMessageBox>([&](QMessageBox* box) {
      error = {true, box->windowTitle(), box->text(), box->icon(), {}};
      // The offer comes once the error box is gone, so its answer is lined up before that box's
      // button is clicked.
      answerNextBox(QMessageBox::No, &offer);
      box->button(QMessageBox::Ok)->click();
    });
    window.close();
    QVERIFY(error.shown);
    QCOMPARE(error.title, QStringLiteral("Error"));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QVERIFY(offer.shown);
    QVERIFY(offer.text.endsWith(QStringLiteral("Сохранить его в другой файл?")));
    // The catalog has not been written anywhere, so the window must stay or its contents would be
    // lost.
    QVERIFY(window.isVisible());

    // "Да" to the offer: the catalog goes where the save dialog says, and the window closes.
    const QString elsewhere = f_.path(QStringLiteral("elsewhere.pkb"));
    // Three windows in a row: the error, the offer, the save dialog. Each handler sets up the next
    // one before it closes its own.
    whenModal<QMessageBox>([&](QMessageBox* box) {
      whenModal<QMessageBox>([&](QMessageBox* question) {
        whenModal<QFileDialog>([&](QFileDialog* dialog) {
          dialog->selectFile(elsewhere);
          static_cast<QDialog*>(dialog)->accept();
        });
        question->button(QMessageBox::Yes)->click();
      });
      box->button(QMessageBox::Ok)->click();
    });
    window.close();
    QTRY_VERIFY(!window.isVisible());
    // The catalog is saved under the new path although its own folder still does not exist.
    QVERIFY(QFileInfo::exists(elsewhere));
  }

  void theExitQuestionHasAThirdAnswerThatKeepsTheWindowOpen() {
    MainForm& window = f_.window();
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"));
    f_.click("AddBtn");
    QVERIFY(window.isWindowModified());
    // Esc, the question's close button and "Отмена" all keep everything.
    BoxSeen seen;
    answerNextBox(QMessageBox::Cancel, &seen);
    // The window refuses to close while the answer is "Отмена"; the same call closes it further
    // down, after "Нет".
    window.close();
    seen.buttons.sort();  // the platform's style decides their order
    QCOMPARE(seen.buttons,
             (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
    QVERIFY(window.isVisible());
    // Closes the box without pressing a button, which Qt treats as its escape answer, here
    // "Отмена".
    whenModal<QMessageBox>([](QMessageBox* box) { box->close(); });
    window.close();
    QVERIFY(window.isVisible());
    // None of the refused closings may have written the file on the way.
    QVERIFY(!QFileInfo::exists(f_.path(QStringLiteral("films.pkb"))));
    QCOMPARE(treeTexts(), (QStringList{QStringLiteral("Диск 1"), QStringLiteral("  Альфа")}));

    // With the question on, "Нет" closes without writing anything.
    answerNextBox(QMessageBox::No, &seen);
    window.close();
    QCOMPARE(seen.title, QStringLiteral("Сообщение"));
    QCOMPARE(seen.text, QStringLiteral("Сохранить изменения в файле films.pkb?"));
    QVERIFY(!window.isVisible());
    // The file never existed before, so its absence shows that "Нет" saved nothing.
    QVERIFY(!QFileInfo::exists(f_.path(QStringLiteral("films.pkb"))));
  }

  void openingAnotherCatalogAsksFirstWhenSomethingIsUnsaved() {
    MainForm& window = f_.window();
    const QString other = f_.path(QStringLiteral("other.pkb"));
    {
      QFile file(other);
      QVERIFY(file.open(QIODevice::WriteOnly));  // an empty file is a new catalog
    }
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"));
    f_.click("AddBtn");

    // Отмена: the catalog, its edits and its file name stay.
    BoxSeen seen;
    answerNextBox(QMessageBox::Cancel, &seen);
    // False means the other catalog was not opened, whatever the reason: a cancelled question
    // here, a refused file in the next test.
    QVERIFY(!window.openCatalogAsking(other));
    QCOMPARE(seen.text, QStringLiteral("Сохранить изменения в файле films.pkb?"));
    // The disc and its film, two rows, still unsaved.
    QCOMPARE(treeTexts().size(), 2);
    QVERIFY(window.windowTitle().contains(QStringLiteral("films.pkb")));

    // Да: saved, then the other catalog opens.
    answerNextBox(QMessageBox::Yes);
    QVERIFY(window.openCatalogAsking(other));
    // The edits went to the old file before the switch, and not into the catalog that was opened.
    QVERIFY(QFileInfo::exists(f_.path(QStringLiteral("films.pkb"))));
    QCOMPARE(treeTexts(), QStringList{});
    QVERIFY(window.windowTitle().contains(QStringLiteral("other.pkb")));
    // A catalog just opened counts as unchanged, even though the one before it had edits.
    QVERIFY(!window.isWindowModified());
  }

  void aFileThatIsNoCatalogIsRefusedAndNeverSavedOver() {
    MainForm& window = f_.window();
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"));
    f_.click("AddBtn");
    const QString film = QStringLiteral(KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi");
    BoxSeen seen;
    answerNextBox(QMessageBox::Ok, &seen);
    // There are unsaved edits, yet the first box is the error: the file is refused before the
    // question about saving comes up.
    QVERIFY(!window.openCatalogAsking(film));
    QCOMPARE(seen.title, QStringLiteral("Error"));
    QVERIFY(seen.text.endsWith(QStringLiteral("не является файлом каталога")));
    QCOMPARE(treeTexts().size(), 2);
    // The catalog keeps its own file name. Had it taken over the film's, the next save would have
    // written over the film.
    QCOMPARE(f_.commands().DataFileName(), toUtf8(f_.path(QStringLiteral("films.pkb"))));

    // Given at start, the film is refused the same way and the default catalog opens.
    const QString copy = f_.path(QStringLiteral("movie.avi"));
    // Works on a copy, so the shared test film stays whole even if the check below fails.
    QVERIFY(QFile::copy(film, copy));
    // The contents are taken beforehand for the comparison at the end. A file that cannot be
    // opened gives an empty array.
    const QByteArray bytes = [&] {
      QFile f(copy);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The same message is expected a second time, so the first one is cleared; otherwise it would
    // satisfy the check on its own.
    seen = {};
    answerNextBox(QMessageBox::Ok, &seen);
    {
      // The box appears while the program is being constructed, so its answer is lined up earlier.
      // The block ends the program before the film is read again, which includes whatever it does
      // on its way out.
      Program program(copy);
      QVERIFY(seen.text.endsWith(QStringLiteral("не является файлом каталога")));
      QVERIFY(!program.commands().DataFileName().empty());
      QVERIFY(program.commands().DataFileName() != toUtf8(copy));
    }
    QFile after(copy);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Compared byte by byte, so a change that kept the film's size would be found too.
    QCOMPARE(after.readAll(), bytes);
  }

  void exitButtonSavesTheCatalog() {
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Альфа"));
    f_.click("AddBtn");
    // The button closes by way of the same question as the window, so "Да" is what saves here.
    answerNextBox(QMessageBox::Yes);
    f_.click("ExitBtn");
    QVERIFY(!f_.window().isVisible());
    QVERIFY(QFileInfo::exists(f_.path(QStringLiteral("films.pkb"))));
  }

  // No site on the web: "Посетить сайт программы" and "Помощь" both open the manual that
  // ships with the program, as a file that is there.
  void webButtonsOpenTheShippedManual() {
    UrlRecorder recorder;
    // The web schemes are caught along with files, so a web address would be recorded and fail the
    // check below instead of opening a browser.
    for (const char* scheme : {"https", "http", "file"}) {
      QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }
    f_.click("WebBtn");
    f_.click("AboutBtn");
    for (const char* scheme : {"https", "http", "file"}) {
      // Handlers hold for the whole process, so they are taken off before the recorder goes out of
      // scope and the next test runs.
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // One request for each button; with fewer, the loop below would pass without looking at both.
    QCOMPARE(recorder.opened.size(), 2);
    for (const QUrl& manual : recorder.opened) {
      QVERIFY2(manual.isLocalFile(), qPrintable(manual.toString()));
      QCOMPARE(QFileInfo(manual.toLocalFile()).fileName(), QStringLiteral("manual.html"));
      // A well-formed address is not enough: the manual has to be on disk where the program
      // points.
      QVERIFY(QFileInfo::exists(manual.toLocalFile()));
    }
  }
};

// Provides main() with a QApplication, which real widgets need, and runs the slots above.
QTEST_MAIN(MainFormTest)
#include "main_form_test.moc"

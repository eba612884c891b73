// The "О фильме" page of the main window, driven as a user drives it: its text boxes come
// from the film-field table, they show the selected film's texts, "Добавить" files them and
// "Применить" changes them as one step to undo, and they outlive a save and a restart.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include "about_panel.h"
#include "app_fixture.h"
#include "catalog_model.h"
#include "catalog_view.h"
#include "control_texts.h"
#include "qt_text.h"
#include "store/frame_store.h"

using namespace kestrova;
using namespace kestrova::test;

// Tests the page through the real window: helpers type into boxes found by object name, click
// buttons and select tree nodes, and the tests then compare the boxes with the records in the
// command layer's tree. The fixture is started before each test and stopped after it. Most
// scenarios begin with addStalker, whose typed texts and stalkerTexts must stay in step, as the
// latter is the expected record. What is typed and shown is Unicode, while records hold
// Windows-1251, so expected record texts go through utf8ToCp1251.
class AboutPanelTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

  // Types into a text box of either page, one line or several.
  void type(const char* name, const QString& text) {
    // The name alone doesn't tell the kind of box, so each kind is tried in turn. Clearing first
    // makes the new text replace the old, and callers pass an empty text just to empty a box.
    if (auto* line = f_.find<QLineEdit>(name)) {
      line->clear();
      typeText(line, text);
    } else if (auto* box = f_.find<QPlainTextEdit>(name)) {
      box->clear();
      typeText(box, text);
    } else {
      // The last kind tried, so a misspelled name ends up here and fails with that name in the
      // message.
      auto* combo = f_.find<QComboBox>(name);
      QVERIFY2(combo, name);
      combo->lineEdit()->clear();
      typeText(combo->lineEdit(), text);
    }
  }
  // Reads single-line and multi-line boxes only; any other name would dereference a null pointer.
  QString shown(const char* name) {
    if (auto* line = f_.find<QLineEdit>(name))
      return line->text();
    return f_.find<QPlainTextEdit>(name)->toPlainText();
  }
  // Fills only what identifies the film and leaves the description boxes as they are, so a test
  // that wants them empty must clear them itself.
  void fillForm(const QString& disc, const QString& title) {
    type("cdNameEdit", disc);
    f_.find<QComboBox>("TypeCombo")->setCurrentIndex(1);
    type("QualityCombo", QStringLiteral("DVD Rip"));
    type("TitleEdit", title);
  }
  // Both indexes count from zero. The node is looked up afresh on each call, so tests needn't keep
  // a pointer across an edit or an undo.
  Node* film(int disc, int index) { return f_.commands().tree().topLevel(disc)->child(index); }
  void select(Node* node) {
    f_.window().treeView().setCurrentIndex(f_.window().model().indexOf(node));
  }
  void showAboutPage() { f_.window().filmTabs().setCurrentWidget(&f_.window().aboutPanel()); }

  // "Сталкер" on "Диск 1" with every text of the page typed in, filed by "Добавить".
  void addStalker() {
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Сталкер"));
    showAboutPage();
    type("YearEdit", QStringLiteral("1979"));
    type("OriginalTitleEdit", QStringLiteral("Stalker"));
    type("GenreEdit", QStringLiteral("фантастика, драма"));
    type("DirectorEdit", QStringLiteral("Андрей Тарковский"));
    type("CastEdit", QStringLiteral("Александр Кайдановский, Анатолий Солоницын"));
    type("CountryEdit", QStringLiteral("СССР"));
    type("RatingEdit", QStringLiteral("8.1"));
    type("PlotEdit", QStringLiteral("Проводник ведёт двоих в Зону."));
    type("NotesEdit", QStringLiteral("Реставрация «Мосфильма»"));
    f_.click("AddBtn");
  }

  // The record expected after addStalker. Year, original title and rating are plain ASCII, the
  // same bytes in both encodings, and need no conversion.
  static AboutTexts stalkerTexts() {
    AboutTexts t;
    t.Year = "1979";
    t.OriginalTitle = "Stalker";
    t.Genre = utf8ToCp1251("фантастика, драма");
    t.Director = utf8ToCp1251("Андрей Тарковский");
    t.Cast = utf8ToCp1251("Александр Кайдановский, Анатолий Солоницын");
    t.Country = utf8ToCp1251("СССР");
    t.Rating = "8.1";
    t.Plot = utf8ToCp1251("Проводник ведёт двоих в Зону.");
    t.Notes = utf8ToCp1251("Реставрация «Мосфильма»");
    return t;
  }

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void init() { f_.start(); }
  void cleanup() { f_.stop(); }

  void everyTextOfTheTableHasALabelledBoxOnThePage() {
    AboutPanel& panel = f_.window().aboutPanel();
    QCOMPARE(f_.window().filmTabs().tabText(f_.window().filmTabs().indexOf(&panel)),
             QStringLiteral("О фильме"));
    // The panel's edits must follow the order of kAboutTextFields, since one index pairs a field
    // with its box.
    for (std::size_t i = 0; i < kAboutTextCount; ++i) {
      const FilmField& field = *kAboutTextFields[i];
      QWidget* edit = panel.edits()[i];
      QCOMPARE(edit->objectName(), qtext(field.editControl));
      QVERIFY(edit->parentWidget() == &panel);
      // Only the plot and the notes get a box of several lines; every other field must be a
      // single-line edit.
      const bool long_ =
          field.aboutText == &AboutTexts::Plot || field.aboutText == &AboutTexts::Notes;
      QCOMPARE(qobject_cast<QPlainTextEdit*>(edit) != nullptr, long_);
      QCOMPARE(qobject_cast<QLineEdit*>(edit) != nullptr, !long_);
      auto* label = panel.findChild<QLabel*>(qtext(field.labelControl));
      QVERIFY2(label, field.labelControl.data());
      QCOMPARE(label->text(), qtext(field.caption));
      // The buddy is the widget that takes the focus when the label's shortcut is pressed.
      QCOMPARE(label->buddy(), edit);
    }
  }

  void theRatingTakesZeroToTenWithOneDecimal() {
    showAboutPage();
    auto* rating = f_.find<QLineEdit>("RatingEdit");
    const struct {
      const char* typed;
      const char* kept;
    } cases[] = {
        {"7.5", "7.5"},  {"7,5", "7,5"}, {"10", "10"},
        {"0", "0"},      {"11", "1"},  // a second digit after 1 would pass ten
        {"7.55", "7.5"},               // one decimal only
        {"abc", ""},     {"-1", "1"},
    };
    for (const auto& c : cases) {
      rating->clear();
      // Keys arrive one by one, and a refused key leaves the text as it was: "7.55" loses its last
      // 5, and "-1" loses the minus but keeps the 1. Setting the text in one go would bypass an
      // input validator.
      QTest::keyClicks(rating, QString::fromLatin1(c.typed));
      QCOMPARE(rating->text(), QString::fromLatin1(c.kept));
      // The form follows each keystroke without Apply, and a comma stays a comma.
      QCOMPARE(f_.commands().form().about.Rating, std::string(c.kept));
    }
  }

  void addFilesTheTextsAndSelectingAFilmShowsItsOwn() {
    addStalker();
    QCOMPARE(aboutTextsOf(*film(0, 0)->record()), stalkerTexts());

    // A film added after another was shown gets the form's texts, not the film's before.
    select(film(0, 0));
    // The boxes now hold the texts of "Сталкер"; emptied, they must not reach the next film
    // through the selection.
    for (const FilmField* field : kAboutTextFields)
      type(field->editControl.data(), {});
    fillForm(QStringLiteral("Диск 2"), QStringLiteral("Солярис"));
    type("YearEdit", QStringLiteral("1972"));
    f_.click("AddBtn");
    AboutTexts solaris;
    solaris.Year = "1972";
    // Comparing the whole struct also proves that the fields other than the year were filed empty.
    QCOMPARE(aboutTextsOf(*film(1, 0)->record()), solaris);

    select(film(0, 0));
    QCOMPARE(shown("DirectorEdit"), QStringLiteral("Андрей Тарковский"));
    QCOMPARE(shown("PlotEdit"), QStringLiteral("Проводник ведёт двоих в Зону."));
    select(film(1, 0));
    QCOMPARE(shown("YearEdit"), QStringLiteral("1972"));
    QCOMPARE(shown("DirectorEdit"), QString());
    QCOMPARE(shown("PlotEdit"), QString());
    // A disc has no description of its own: the page is empty.
    select(film(0, 0));
    // Going through "Сталкер" first fills the boxes, so their being empty afterwards is the disc's
    // doing; "Солярис" has no notes to clear.
    select(f_.commands().tree().topLevel(0));
    QCOMPARE(shown("YearEdit"), QString());
    QCOMPARE(shown("NotesEdit"), QString());
  }

  void applyChangesTheTextsAsOneStepToUndo() {
    addStalker();
    select(film(0, 0));
    showAboutPage();
    type("DirectorEdit", QStringLiteral("А. Тарковский"));
    type("PlotEdit", QStringLiteral("Зона"));
    QTest::mouseClick(f_.find<QLabel>("ApplyBtnLbl"), Qt::LeftButton);
    QCOMPARE(film(0, 0)->record()->about().Director, utf8ToCp1251("А. Тарковский"));
    QCOMPARE(film(0, 0)->record()->about().Plot, utf8ToCp1251("Зона"));

    auto* undo = f_.find<QToolButton>("UndoBtn");
    // The action's text names the film, so the step on top of the undo history is the change just
    // applied and not the adding of the film.
    QCOMPARE(undo->defaultAction()->text(), QStringLiteral("Отменить изменение «Сталкер»"));
    f_.click("UndoBtn");
    // Two fields were changed, and a single undo must bring both back.
    QCOMPARE(aboutTextsOf(*film(0, 0)->record()), stalkerTexts());
    // The boxes must follow the undo too, without the film being selected again.
    QCOMPARE(shown("DirectorEdit"), QStringLiteral("Андрей Тарковский"));
    QCOMPARE(shown("PlotEdit"), QStringLiteral("Проводник ведёт двоих в Зону."));
    f_.click("RedoBtn");
    QCOMPARE(film(0, 0)->record()->about().Director, utf8ToCp1251("А. Тарковский"));

    // Enter in the box of several lines applies too, and a line break pasted in becomes the
    // blank the catalog file keeps.
    auto* notes = f_.find<QPlainTextEdit>("NotesEdit");
    notes->setPlainText(QStringLiteral("первая\nвторая"));
    // The break is replaced in the box itself, before anything is applied.
    QCOMPARE(notes->toPlainText(), QStringLiteral("первая вторая"));
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Return);
    QCOMPARE(film(0, 0)->record()->about().Notes, utf8ToCp1251("первая вторая"));
    // Return must not add a line of its own to the box.
    QCOMPARE(notes->toPlainText(), QStringLiteral("первая вторая"));
    // A character the code page lacks is shown as the catalog will hold it.
    type("CountryEdit", QStringLiteral("日本"));
    // Two characters typed, two question marks shown: one replacement per character, not per UTF-8
    // byte.
    QCOMPARE(shown("CountryEdit"), QStringLiteral("??"));
  }

  void theTextsOutliveASaveAndARestart() {
    addStalker();
    fillForm(QStringLiteral("Диск 1"), QStringLiteral("Зеркало"));
    // Emptied so that "Зеркало" is filed with no description, which the comparison after the
    // restart relies on.
    for (const FilmField* field : kAboutTextFields)
      type(field->editControl.data(), {});
    // Set up ahead of the click, because that click is what raises the question.
    answerNextBox(QMessageBox::Yes);  // the film joins the disc
    f_.click("AddBtn");
    f_.click("FileSaveBtn");
    f_.restart();
    // Fetched only after the restart, since nodes of the earlier run must not be used.
    Node* disc = f_.commands().tree().topLevel(0);
    QCOMPARE(disc->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
      const AviInfoData& r = *disc->child(i)->record();
      // Films are recognized by title, so the test doesn't depend on the order in which the disc
      // lists them.
      QCOMPARE(aboutTextsOf(r), r.Title == utf8ToCp1251("Сталкер") ? stalkerTexts() : AboutTexts{});
    }
    select(disc->child(disc->child(0)->text() == utf8ToCp1251("Сталкер") ? 0 : 1));
    QCOMPARE(shown("CastEdit"), QStringLiteral("Александр Кайдановский, Анатолий Солоницын"));
    QCOMPARE(shown("RatingEdit"), QStringLiteral("8.1"));
  }

  void openingAFilmTakesWhatItsProbeFoundOverWhatWasTyped() {
    showAboutPage();
    type("YearEdit", QStringLiteral("1999"));
    type("NotesEdit", QStringLiteral("от руки"));
    // The year and notes typed above give the probe something to overwrite; without them, empty
    // boxes would prove nothing.
    f_.window().openVideo(QStringLiteral(KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi"));
    // The title comes from the file's name without its extension.
    QCOMPARE(shown("TitleEdit"), QStringLiteral("xvid_mp3_25fps"));
    // A bare file beside nothing tells nothing about the film.
    QCOMPARE(f_.commands().form().about, AboutTexts{});
    QCOMPARE(shown("YearEdit"), QString());
    QCOMPARE(shown("NotesEdit"), QString());
  }

  void thePosterOfTheSelectedFilmShowsScaledOnThePage() {
    const QString catalog = f_.path(QStringLiteral("films.pkb"));
    addStalker();
    fillForm(QStringLiteral("Диск 2"), QStringLiteral("Солярис"));
    f_.click("AddBtn");
    f_.click("FileSaveBtn");
    // A tall poster kept for "Сталкер" only.
    const std::string folder = framesFolderOf(toUtf8(catalog));
    QVERIFY(QDir().mkpath(fromUtf8(folder)));
    const FileTexts stalker = fileTextsOf(*film(0, 0)->record());
    const QString poster = fromUtf8(folder + "/" + posterFileName(filmFramesKey(stalker)));
    // A shape of 2:3, larger than the page is expected to show in full, so that scaling has to
    // happen.
    QImage picture(400, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    QVERIFY(picture.save(poster, "JPEG"));

    MainForm& window = f_.window();
    // Taken before the poster appears, to be compared once it is on show.
    const int width = window.width();
    showAboutPage();
    PosterView& view = window.aboutPanel().poster();
    select(film(0, 0));
    // Retries for a while, as the poster need not be visible as soon as the selection returns.
    QTRY_VERIFY(view.isVisible());
    QCOMPARE(view.posterPath(), poster);
    // Lets pending layout and paint events run before the painted size is read.
    QApplication::processEvents();
    // Scaled down into the room it has, its shape kept; the window no wider for it.
    const QSize painted = view.paintedSize();
    QVERIFY(painted.width() <= view.width() && painted.height() <= view.height());
    QVERIFY(painted.width() > 0);
    // For an exact 2:3 shape, width × 3 equals height × 2. The margin of 3 absorbs rounding to
    // whole pixels: 133 × 200 gives 399 against 400.
    QVERIFY(qAbs(painted.width() * 3 - painted.height() * 2) <= 3);
    QCOMPARE(window.width(), width);
    // A maximum of 0 means there is nothing to scroll sideways, so the poster didn't widen the
    // body either.
    QCOMPARE(f_.find<QScrollArea>("BodyScroll")->horizontalScrollBar()->maximum(), 0);

    select(film(1, 0));
    // Checked without retrying: the old poster must be gone as soon as a film without one is
    // selected.
    QVERIFY(!view.isVisible());
    QVERIFY(view.posterPath().isEmpty());
  }
};

// Supplies main with a QApplication. The class is declared in a .cpp, so its moc output has to be
// included after it for the Q_OBJECT parts to be defined.
QTEST_MAIN(AboutPanelTest)
#include "about_panel_test.moc"

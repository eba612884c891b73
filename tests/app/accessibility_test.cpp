// What a screen reader finds in the program's windows: every button named (a picture-only
// button by its hint), every text box and list named by its label, "Применить" a push
// button. The test walks the accessibility tree as an assistive program does.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QToolButton>

#include "about_panel.h"
#include "app_fixture.h"
#include "apply_control.h"
#include "control_texts.h"
#include "program_windows.h"

using namespace kestrova;
using namespace kestrova::test;

namespace {

QString describe(QAccessibleInterface* node) {
  QObject* object = node->object();
  const QString name = object ? object->objectName() : QString();
  return QStringLiteral("%1 (%2, role %3)")
      .arg(name.isEmpty() && object ? QString::fromLatin1(object->metaObject()->className()) : name)
      .arg(object && object->parent() ? object->parent()->objectName() : QString())
      .arg(static_cast<int>(node->role()));
}

// The controls under `window` that a screen reader could not name.
QStringList unnamedControls(QWidget& window) {
  QStringList unnamed;
  const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    if (!node || node->state().invisible)
      return;
    switch (node->role()) {
      case QAccessible::PushButton:
      case QAccessible::ButtonMenu:
      case QAccessible::ButtonDropDown:
      case QAccessible::CheckBox:
      case QAccessible::RadioButton:
      case QAccessible::ComboBox:
      case QAccessible::EditableText:
        // The text box of an editable list is the list's, and named with it.
        if (node->text(QAccessible::Name).trimmed().isEmpty() &&
            !(node->object() && qobject_cast<QComboBox*>(node->object()->parent())))
          unnamed << describe(node);
        break;
      default:
        break;
    }
    for (int i = 0; i < node->childCount(); ++i)
      walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(&window));
  return unnamed;
}

QString nameOf(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

  ProgramFixture f_;

 private slots:
  void initTestCase() { ProgramFixture::setUpOnce(); }
  void init() { f_.start(); }
  void cleanup() { f_.stop(); }

  void theMainWindowNamesEveryControl() {
    // With frames shown: their thumbnails are buttons too.
    f_.window().frameStrip().showFrames(writeFrames(f_, 3, QSize(160, 120)), kLongFilmTitle);
    QCOMPARE(unnamedControls(f_.window()), QStringList());

    // The walk does find what it looks for: a picture-only button and a text box without a
    // label, added for the check.
    auto* bareButton = new QToolButton(f_.find<QWidget>("ToolBar"));
    bareButton->setObjectName(QStringLiteral("BareButton"));
    bareButton->show();
    auto* bareEdit = new QLineEdit(f_.find<QWidget>("FileInfoPaneImg"));
    bareEdit->setObjectName(QStringLiteral("BareEdit"));
    bareEdit->show();
    const QStringList found = unnamedControls(f_.window());
    QCOMPARE(found.size(), 2);
    QVERIFY(found[0].startsWith(QStringLiteral("BareButton")) ||
            found[1].startsWith(QStringLiteral("BareButton")));
    QVERIFY(found.join(' ').contains(QStringLiteral("BareEdit")));
    delete bareButton;
    delete bareEdit;

    struct Case {
      const char* widget;
      const char* name;
    };
    const Case cases[] = {
        // Picture-only toolbar buttons say their hint.
        {"FileOpenBtn", "Открыть файл данных"},
        {"StatsBtn", "Статистика"},
        // Text boxes and lists say their label.
        {"TitleEdit", "Название:"},
        {"FileSizeEdit", "Размер файла:"},
        {"cdNameEdit", "Название диска*"},
        {"TypeCombo", "Тип диска*"},
    };
    for (const Case& c : cases) {
      auto* widget = f_.find<QWidget>(c.widget);
      QVERIFY2(widget, c.widget);
      QCOMPARE(nameOf(widget), QString::fromUtf8(c.name));
    }

    // The "О фильме" page: every text box says its label, those of several lines too.
    f_.window().filmTabs().setCurrentWidget(&f_.window().aboutPanel());
    QCOMPARE(unnamedControls(f_.window()), QStringList());
    for (const FilmField* field : kAboutTextFields) {
      auto* widget = f_.find<QWidget>(field->editControl.data());
      QVERIFY2(widget && widget->isVisible(), field->editControl.data());
      QCOMPARE(nameOf(widget), qtext(field->caption));
    }
    f_.window().filmTabs().setCurrentIndex(0);

    // "Применить" is a push button by the name it shows.
    auto* apply = f_.find<ApplyControl>("ApplyControl");
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(apply);
    QCOMPARE(node->role(), QAccessible::PushButton);
    QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Применить"));
  }

  void everyOtherWindowNamesEveryControl() {
    forEachProgramWindow(f_, [](QWidget& window, const QString& what) {
      QVERIFY2(unnamedControls(window).isEmpty(),
               qPrintable(what + QStringLiteral(": ") + unnamedControls(window).join(", ")));
    });
  }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"

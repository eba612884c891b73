/*
 * Builds a small search window and hands the typed text to the two search commands of
 * MainCommands, converted to Windows-1251 on each click. No searching happens here: the edit box
 * holds the text between showings, and the commands do the rest. The keyboard shortcut goes
 * through the second button, so key and mouse take one path.
 */
#include "search_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include "app/control_texts.h"
#include "app/qt_text.h"
#include "app/shortcuts.h"
#include "commands/main_commands.h"
#include "dialog_look.h"

namespace kestrova {

SearchForm::SearchForm(MainCommands& commands, QWidget* parent)
    : QDialog(parent), commands_(commands), edit_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("SearchForm"));
  setWindowTitle(qtext(captions::kSearchWindow));

  auto* label = new QLabel(captionOf("Label1"), this);
  label->setObjectName(QStringLiteral("Label1"));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setBuddy(edit_);
  edit_->setObjectName(QStringLiteral("Edit1"));
  edit_->setMinimumWidth(240);

  auto* find = new QPushButton(captionOf("SpeedButton1"), this);
  find->setObjectName(QStringLiteral("SpeedButton1"));
  find->setToolTip(hintOf("SpeedButton1"));
  // Enter in the edit box presses this button.
  find->setDefault(true);
  auto* next = new QPushButton(captionOf("SpeedButton2"), this);
  next->setObjectName(QStringLiteral("SpeedButton2"));
  next->setToolTip(tooltipOf("SpeedButton2"));
  // Dialog buttons are auto-default unless told otherwise; without this, Enter would press this
  // button while it has the focus.
  next->setAutoDefault(false);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(14, 12, 14, 14);
  layout->setHorizontalSpacing(6);
  layout->addWidget(label, 0, 0, 1, 3);
  layout->addWidget(edit_, 1, 0);
  layout->addWidget(find, 1, 1);
  layout->addWidget(next, 1, 2);

  connect(find, &QPushButton::clicked, this,
          [this] { commands_.SearchButton1Click(toCp1251(edit_->text())); });
  connect(next, &QPushButton::clicked, this,
          [this] { commands_.SearchButton2Click(toCp1251(edit_->text())); });

  auto* nextKey = new QShortcut(shortcutOf("SpeedButton2"), this);
  connect(nextKey, &QShortcut::activated, next, &QPushButton::click);

  makeProgramDialog(*this);
}

void SearchForm::showEvent(QShowEvent* event) {
  centreOnDesktop(*this);
  QDialog::showEvent(event);
  // With the old text selected, typing replaces it, while Enter searches for it again.
  edit_->setFocus();
  edit_->selectAll();
}

// The stretched background picture.
void SearchForm::paintEvent(QPaintEvent*) {
  // The gradient runs over the current height, so it stretches with the window.
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, QColor(0xff, 0xff, 0xff));
  gradient.setColorAt(1, QColor(0xdd, 0xe7, 0xf4));
  painter.fillRect(rect(), gradient);
}

}  // namespace kestrova

#include "moc_search_form.cpp"

/*
 * Builds a modal window of check boxes wired straight to the live Options of MainCommands. A
 * user's tick runs a lambda that writes one bool through a member pointer; refresh goes the other
 * way, from options to boxes, with refreshing_ raised so that the lambdas write nothing. showEvent
 * refreshes and centres the window at each showing, and done tells the commands of the closing
 * before the dialog hides.
 */
#include "options_form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/control_texts.h"
#include "app/pictures.h"
#include "commands/main_commands.h"
#include "dialog_look.h"

namespace kestrova {

OptionsForm::OptionsForm(MainCommands& commands, QWidget* parent)
    : QDialog(parent), commands_(commands) {
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(qtext(captions::kOptionsWindow));
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* group = new QGroupBox(qtext(captions::kOptionsGroup), this);
  group->setObjectName(QStringLiteral("GroupBox1"));
  auto* boxes = new QVBoxLayout(group);
  // The name serves both to look up the caption and as the object name, and the member pointer
  // tells which bool the box writes: checkBox("SortCB", &Options::SortCB) ties that box to
  // options().SortCB.
  const auto checkBox = [&](const char* name, bool Options::*option) {
    auto* box = new QCheckBox(captionOf(name), group);
    box->setObjectName(QString::fromLatin1(name));
    boxes->addWidget(box);
    // The member pointer is captured by value, as the connection outlives this call; the options
    // are fetched anew at each toggle.
    connect(box, &QCheckBox::toggled, this, [this, option](bool on) {
      if (!refreshing_)
        commands_.options().*option = on;
    });
    return box;
  };
  sortCB_ = checkBox("SortCB", &Options::SortCB);
  addToDiscCB_ = checkBox("AddToDiscCB", &Options::AddToDiscCB);
  remDiscCB_ = checkBox("RemDiscCB", &Options::RemDiscCB);
  autoSaveCB_ = checkBox("AutoSaveCB", &Options::AutoSaveCB);
  easyGenCB_ = checkBox("EasyGenCB", &Options::EasyGenCB);

  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Image1"));
  image->setPixmap(picture(QStringLiteral("options-picture"), QSize(72, 72), devicePixelRatioF()));
  image->setAlignment(Qt::AlignTop | Qt::AlignRight);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(12, 12, 12, 12);
  top->setSpacing(16);
  top->addWidget(group, 1);
  top->addWidget(image, 0, Qt::AlignTop);

  auto* strip = new QFrame(this);
  strip->setObjectName(QStringLiteral("DownPaneImg"));
  // The selector by object name keeps the border and the gradient off the button inside the strip.
  strip->setStyleSheet(QStringLiteral(
      "#DownPaneImg { border-top: 1px solid #b4c4d9; background: qlineargradient(x1:0, y1:0, "
      "x2:0, y2:1, stop:0 #eef3fa, stop:1 #d9e4f2); }"));
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(12, 8, 12, 8);
  stripLayout->addStretch(1);
  auto* close = new QPushButton(qtext(captions::kOptionsClose), strip);
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setMinimumWidth(96);
  stripLayout->addWidget(close);
  connect(close, &QPushButton::clicked, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addWidget(strip);

  refresh();
  // Needs the finished layout, as it sizes the window to it.
  makeProgramDialog(*this);
}

void OptionsForm::refresh() {
  // setChecked emits toggled whenever the state changes; the flag leaves writing to the options to
  // the user's own ticks.
  refreshing_ = true;
  const Options& options = commands_.options();
  sortCB_->setChecked(options.SortCB);
  addToDiscCB_->setChecked(options.AddToDiscCB);
  remDiscCB_->setChecked(options.RemDiscCB);
  autoSaveCB_->setChecked(options.AutoSaveCB);
  easyGenCB_->setChecked(options.EasyGenCB);
  refreshing_ = false;
}

void OptionsForm::showEvent(QShowEvent* event) {
  refresh();
  centreOnDesktop(*this);
  QDialog::showEvent(event);
}

// Every way of closing the dialog (the button, the title bar, Escape) ends here.
void OptionsForm::done(int result) {
  commands_.OptionsFormClose();
  QDialog::done(result);
}

}  // namespace kestrova

#include "moc_options_form.cpp"

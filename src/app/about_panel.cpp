#include "about_panel.h"

#include <QGridLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "control_texts.h"

namespace kestrova {
namespace {

// A poster is a portrait picture; this is the room it asks for beside the texts when the
// panel has it to spare.
constexpr QSize kPosterHint(120, 180);

QString nameOf(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

AboutTextEdit::AboutTextEdit(int lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

namespace {

// The height of `lines` lines of text in the box, frame and margins included.
int heightOfLines(const QPlainTextEdit& box, int lines) {
  const QMargins m = box.contentsMargins();
  return box.fontMetrics().lineSpacing() * lines +
         2 * static_cast<int>(box.document()->documentMargin()) + m.top() + m.bottom();
}

}  // namespace

QSize AboutTextEdit::sizeHint() const {
  // A few lines only, so that the page asks for little more height than the file's page;
  // the boxes take whatever height the page has beyond that.
  return {QPlainTextEdit::sizeHint().width(), heightOfLines(*this, lines_)};
}

QSize AboutTextEdit::minimumSizeHint() const {
  // A scroll area would ask for room for both its scroll bars; one line scrolls as well.
  return {QPlainTextEdit::minimumSizeHint().width(), heightOfLines(*this, 1)};
}

void AboutTextEdit::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    emit returnPressed();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

PosterView::PosterView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PosterImg"));
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setAccessibleName(QStringLiteral("Постер"));
  hide();
}

void PosterView::showPoster(const QString& path) {
  if (path == path_)
    return;
  path_ = path;
  picture_ = QPixmap();
  if (!path.isEmpty()) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    picture_ = QPixmap::fromImage(reader.read());
  }
  setVisible(!picture_.isNull());
  update();
}

QSize PosterView::paintedSize() const {
  if (picture_.isNull())
    return {};
  // Never enlarged: a small poster keeps its own size.
  return picture_.size().scaled(size().boundedTo(picture_.size()), Qt::KeepAspectRatio);
}

QSize PosterView::sizeHint() const {
  return kPosterHint;
}

void PosterView::paintEvent(QPaintEvent*) {
  if (picture_.isNull())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSize shown = paintedSize();
  const QRect target(QPoint((width() - shown.width()) / 2, 0), shown);
  painter.drawPixmap(target, picture_);
}

bool AboutPanel::isLongText(const FilmField& field) {
  return field.aboutText == &AboutTexts::Plot || field.aboutText == &AboutTexts::Notes;
}

AboutPanel::AboutPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AboutPane"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 6, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(5);
  const int rows = static_cast<int>(kAboutTextFields.size());
  for (int row = 0; row < rows; ++row) {
    const FilmField& field = *kAboutTextFields[static_cast<std::size_t>(row)];
    auto* label = new QLabel(captionOf(field.labelControl), this);
    label->setObjectName(nameOf(field.labelControl));
    // "Оригинальное название:" is the longest label of the film panel: on a narrow screen it
    // takes two lines rather than widen the window.
    label->setWordWrap(true);
    QWidget* edit = nullptr;
    if (isLongText(field)) {
      // The plot is the longer read.
      auto* text = new AboutTextEdit(field.aboutText == &AboutTexts::Plot ? 3 : 2, this);
      connect(text, &AboutTextEdit::returnPressed, this, &AboutPanel::returnPressed);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      edit = text;
    } else {
      auto* line = new QLineEdit(this);
      connect(line, &QLineEdit::returnPressed, this, &AboutPanel::returnPressed);
      if (field.aboutText == &AboutTexts::Rating) {
        // 0 to 10 with at most one decimal, the point or the comma; empty is no rating.
        line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^(10([.,]0?)?|[0-9]([.,][0-9]?)?)?$")), line));
        line->setPlaceholderText(QStringLiteral("0–10"));
      }
      edit = line;
    }
    edit->setObjectName(nameOf(field.editControl));
    edit->setMinimumWidth(110);
    edit->setSizePolicy(QSizePolicy::Expanding,
                        isLongText(field) ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    // A screen reader names the box by its label.
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    edits_[static_cast<std::size_t>(row)] = edit;
  }
  poster_ = new PosterView(this);
  grid->addWidget(poster_, 0, 2, rows, 1);
  // The texts take two thirds of the room beside the labels, the poster the rest.
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
}

}  // namespace kestrova

#include "moc_about_panel.cpp"

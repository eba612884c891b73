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

AboutTextEdit::AboutTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QSize AboutTextEdit::sizeHint() const {
  // Three lines: a plot reads in the box, and the panel stays as tall as the file panel.
  const int lines = 3;
  const QMargins m = contentsMargins();
  const int height = fontMetrics().lineSpacing() * lines +
                     2 * static_cast<int>(document()->documentMargin()) + m.top() + m.bottom();
  return {QPlainTextEdit::sizeHint().width(), height};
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
      auto* text = new AboutTextEdit(this);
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
                        isLongText(field) ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // A screen reader names the box by its label.
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    edits_[static_cast<std::size_t>(row)] = edit;
  }
  poster_ = new PosterView(this);
  grid->addWidget(poster_, 0, 2, rows, 1);
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(2, 1);
}

}  // namespace kestrova

#include "moc_about_panel.cpp"

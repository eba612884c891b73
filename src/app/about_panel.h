#pragma once

#include <QPixmap>
#include <QPlainTextEdit>
#include <QWidget>
#include <array>

#include "catalog/film_fields.h"

class QLineEdit;

namespace kestrova {

// A text box of several lines for a film's plot or notes. Enter in it applies, as in the
// one-line fields (the catalog file keeps each text on one line); Tab moves on.
class AboutTextEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  // `lines`: how many lines of text the box asks room for.
  explicit AboutTextEdit(int lines, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void returnPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int lines_;
};

// The film's poster, scaled to the room the panel has left: it never asks for width, so
// it never widens the window.
class PosterView : public QWidget {
  Q_OBJECT

 public:
  explicit PosterView(QWidget* parent = nullptr);

  // Shows the picture at `path`; hides the view when there is none or it cannot be read.
  void showPoster(const QString& path);
  const QString& posterPath() const { return path_; }
  // The picture as it is painted now (its scaled size), for the tests.
  QSize paintedSize() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString path_;
  QPixmap picture_;
};

// "О фильме": what a collector knows about the film, one labelled text box per text of
// kAboutTextFields (object names and captions from that table), and the film's poster
// beside them.
class AboutPanel : public QWidget {
  Q_OBJECT

 public:
  explicit AboutPanel(QWidget* parent = nullptr);

  // The text boxes in the order of kAboutTextFields: QLineEdit, or AboutTextEdit for the
  // texts of several lines.
  const std::array<QWidget*, kAboutTextCount>& edits() const { return edits_; }
  PosterView& poster() { return *poster_; }

  // Whether the field's text box has several lines.
  static bool isLongText(const FilmField& field);

 signals:
  // Enter in any of the text boxes.
  void returnPressed();

 private:
  std::array<QWidget*, kAboutTextCount> edits_{};
  PosterView* poster_ = nullptr;
};

}  // namespace kestrova

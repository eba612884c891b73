/*
 * Lays the buttons out in a grid and moves them only when the number of columns changes. Adding a
 * button asks for a single row of them all; each resize then weighs the new width against what the
 * buttons need and settles on one row or two.
 */
#include "command_row.h"

#include <QGridLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>

namespace kestrova {

CommandRow::CommandRow(QWidget* parent) : QFrame(parent), grid_(new QGridLayout(this)) {
  grid_->setContentsMargins(8, 8, 8, 8);
  grid_->setSpacing(6);
}

void CommandRow::addButton(QPushButton* button) {
  buttons_.append(button);
  arrange(static_cast<int>(buttons_.size()));
}

int CommandRow::oneRowWidth() const {
  const QMargins margins = grid_->contentsMargins();
  int width = margins.left() + margins.right();
  for (const QPushButton* button : buttons_)
    width += std::max(button->sizeHint().width(), button->minimumWidth());
  return width + grid_->horizontalSpacing() * static_cast<int>(buttons_.size() - 1);
}

void CommandRow::arrange(int columns) {
  if (columns == columns_)
    return;
  columns_ = columns;
  for (QPushButton* button : buttons_)
    grid_->removeWidget(button);
  // A stretch stays with its column after the buttons leave, so going from 7 columns to 4 would
  // leave three empty ones taking width.
  for (int c = 0; c < grid_->columnCount(); ++c)
    grid_->setColumnStretch(c, 0);
  for (int i = 0; i < buttons_.size(); ++i)
    grid_->addWidget(buttons_[i], i / columns, i % columns);
  for (int c = 0; c < columns; ++c)
    grid_->setColumnStretch(c, 1);
}

void CommandRow::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // Decided by the width the window gives, never by the arrangement itself: no flicker.
  const int all = static_cast<int>(buttons_.size());
  // Rounding up keeps it to two rows: 7 buttons make 4 columns, filled 4 and 3.
  arrange(event->size().width() >= oneRowWidth() ? all : (all + 1) / 2);
}

}  // namespace kestrova

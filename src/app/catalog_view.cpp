/*
 * Sets up a read-only tree with single selection and draws the row under the mouse like a link.
 * The constructor switches on the mouse tracking and hover events behind the state that the
 * delegate tests while painting.
 */
#include "catalog_view.h"

#include <QStyledItemDelegate>

namespace kestrova {
namespace {

class HotTrackDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_MouseOver) {
      option->font.setUnderline(true);
      // A selected row keeps its text colour and gets the underline alone.
      if (!(option->state & QStyle::State_Selected)) {
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Link));
      }
    }
  }
};

}  // namespace

CatalogView::CatalogView(QWidget* parent) : QTreeView(parent) {
  setObjectName(QStringLiteral("TreeView1"));
  setHeaderHidden(true);
  setUniformRowHeights(true);  // lets the view lay out a huge catalog without asking every row
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setAcceptDrops(false);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setIconSize(QSize(16, 16));
  setAnimated(false);
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover);
  setItemDelegate(new HotTrackDelegate(this));
}

void CatalogView::showSelected(const QModelIndex& index) {
  if (!index.isValid()) {
    selectionModel()->clearSelection();
    // Clearing the selection leaves the current index where it was, so it is reset separately;
    // NoUpdate keeps this call from touching the selection.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return;
  }
  // Opens the ancestors from the nearest one up to the top level, before the scroll below needs
  // the row.
  for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
    expand(parent);
  }
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

}  // namespace kestrova

#include "moc_catalog_view.cpp"

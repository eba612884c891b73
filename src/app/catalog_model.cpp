/*
 * Presents the catalog tree to Qt views as a single column and turns tree changes into model
 * notifications. An index carries its Node in the internal pointer, and a null node stands for the
 * invalid root index in both directions. Inserting, removing, clearing and reordering arrive as
 * pairs of observer calls: the first opens the Qt notification before the tree changes, the second
 * closes it afterwards, and changing_ counts the open pairs. A changed node or selection comes as
 * a single call and leaves the counter alone.
 */
#include "catalog_model.h"

#include "pictures.h"
#include "qt_text.h"

namespace kestrova {

CatalogModel::CatalogModel(CatalogTree& tree, QObject* parent)
    : QAbstractItemModel(parent),
      tree_(tree),
      discIcon_(pictureIcon(QStringLiteral("disc"))),
      filmIcon_(pictureIcon(QStringLiteral("film"))) {
  tree_.addObserver(this);
}

CatalogModel::~CatalogModel() {
  // The tree is held by reference and is still called here, so it must outlive the model.
  tree_.removeObserver(this);
}

Node* CatalogModel::nodeAt(const QModelIndex& index) {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

// The row is read from the node at the time of the call, so a plain index kept across a change of
// its level may be out of date.
QModelIndex CatalogModel::indexOf(const Node* node) const {
  return node ? createIndex(node->index(), 0, const_cast<Node*>(node)) : QModelIndex();
}

QModelIndex CatalogModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || (parent.isValid() && parent.column() != 0))
    return {};
  Node* node = tree_.childOf(nodeAt(parent), row);
  return node ? createIndex(row, 0, node) : QModelIndex();
}

QModelIndex CatalogModel::parent(const QModelIndex& child) const {
  const Node* node = nodeAt(child);
  return node ? indexOf(node->parent()) : QModelIndex();
}

int CatalogModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0)
    return 0;
  return tree_.childCountOf(nodeAt(parent));
}

int CatalogModel::columnCount(const QModelIndex& parent) const {
  return parent.column() > 0 ? 0 : 1;
}

QVariant CatalogModel::data(const QModelIndex& index, int role) const {
  const Node* node = nodeAt(index);
  if (!node)
    return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return fromCp1251(node->text());
    case Qt::DecorationRole:
      // A picture number known here wins; with any other number the node's kind decides.
      if (node->imageIndex() == kDiscPicture)
        return discIcon_;
      if (node->imageIndex() == kFilmPicture)
        return filmIcon_;
      return node->isDisc() ? discIcon_ : filmIcon_;
    default:
      return {};
  }
}

Qt::ItemFlags CatalogModel::flags(const QModelIndex& index) const {
  // Selectable and nothing more: no editing in place, no dragging.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void CatalogModel::nodeAboutToBeInserted(Node* parent, int row) {
  ++changing_;
  beginInsertRows(indexOf(parent), row, row);
}

void CatalogModel::nodeInserted(Node*) {
  // Views react inside this call, so the counter drops after it and they still see isChanging() as
  // true.
  endInsertRows();
  --changing_;
}

void CatalogModel::nodeAboutToBeRemoved(Node* node) {
  ++changing_;
  beginRemoveRows(indexOf(node->parent()), node->index(), node->index());
}

void CatalogModel::nodeRemoved(Node*, int) {
  endRemoveRows();
  --changing_;
}

void CatalogModel::treeAboutToBeCleared() {
  ++changing_;
  beginResetModel();
}

void CatalogModel::treeCleared() {
  endResetModel();
  --changing_;
}

void CatalogModel::levelAboutToBeReordered(Node* parent) {
  ++changing_;
  emit layoutAboutToBeChanged({QPersistentModelIndex(indexOf(parent))},
                              QAbstractItemModel::VerticalSortHint);
  // Taken after the signal, because views may create persistent indexes while they handle it.
  reorderedFrom_ = persistentIndexList();
}

void CatalogModel::levelReordered(Node* parent) {
  // The nodes did not change, only their places: each persistent index follows its node.
  QModelIndexList to;
  to.reserve(reorderedFrom_.size());
  for (const QModelIndex& from : reorderedFrom_) {
    Node* node = nodeAt(from);
    // The node already has its new place: a film moved from row 4 to row 1 gets an index with row
    // 1 and the same pointer.
    to.append(createIndex(node->index(), from.column(), node));
  }
  changePersistentIndexList(reorderedFrom_, to);
  reorderedFrom_.clear();
  emit layoutChanged({QPersistentModelIndex(indexOf(parent))},
                     QAbstractItemModel::VerticalSortHint);
  --changing_;
}

void CatalogModel::nodeChanged(Node* node) {
  const QModelIndex changed = indexOf(node);
  emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::ToolTipRole, Qt::DecorationRole});
}

void CatalogModel::selectionChanged(Node* selected) {
  emit treeSelectionChanged(indexOf(selected));
}

}  // namespace kestrova

#include "moc_catalog_model.cpp"

#pragma once

#include <QAbstractItemModel>
#include <QIcon>

#include "catalog/catalog_tree.h"

namespace kestrova {

// The catalog tree as a Qt item model. It holds no copy of the tree: every index points at
// its Node, rows come from Node::index(), and the model follows the tree through the
// observer calls, so a catalog of any size costs the view only what it shows.
class CatalogModel : public QAbstractItemModel, private TreeObserver {
  Q_OBJECT

 public:
  explicit CatalogModel(CatalogTree& tree, QObject* parent = nullptr);
  ~CatalogModel() override;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  QModelIndex indexOf(const Node* node) const;
  static Node* nodeAt(const QModelIndex& index);

  // True between a tree change's "about to" call and its "done" call: views must not feed
  // selection changes back into the tree then.
  bool isChanging() const { return changing_ > 0; }

 signals:
  // The tree's selection changed (by a command, a search or a click).
  void treeSelectionChanged(const QModelIndex& selected);

 private:
  void nodeAboutToBeInserted(Node* parent, int row) override;
  void nodeInserted(Node* node) override;
  void nodeAboutToBeRemoved(Node* node) override;
  void nodeRemoved(Node* parent, int row) override;
  void treeAboutToBeCleared() override;
  void treeCleared() override;
  void levelAboutToBeReordered(Node* parent) override;
  void levelReordered(Node* parent) override;
  void nodeChanged(Node* node) override;
  void selectionChanged(Node* selected) override;

  CatalogTree& tree_;
  QIcon discIcon_;
  QIcon filmIcon_;
  int changing_ = 0;
  QModelIndexList reorderedFrom_;
};

}  // namespace kestrova

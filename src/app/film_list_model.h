#pragma once

#include <QAbstractTableModel>
#include <QTimer>
#include <unordered_map>
#include <vector>

#include "catalog/catalog_tree.h"
#include "catalog/film_filter.h"
#include "stats/film_columns.h"

namespace kestrova {

// The catalog's films as one flat table, a row per film, over the live tree as the tree's
// own model is: a row holds only its film's node, and every cell is read from the node when
// the view asks. The rows are the films that pass the filter, in the order of the sorted
// column (the tree's order until a column is sorted).
//
// New and changed films come into the rows at the next turn of the event loop, once, however
// many were filed at once (a whole-disc add, a load); a removed film leaves its row at once,
// since its node is gone.
class FilmListModel : public QAbstractTableModel, private TreeObserver {
  Q_OBJECT

 public:
  explicit FilmListModel(CatalogTree& tree, QObject* parent = nullptr);
  ~FilmListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  const std::vector<FilmColumn>& columns() const { return columns_; }
  // The column of the field named `name` ("Title", "FileSize" …), or -1.
  int columnOf(std::string_view name) const;

  // Narrows the rows to the films that hold every word of `typed`.
  void setFilter(const QString& typed);
  const FilmFilter& filter() const { return filter_; }

  Node* filmAt(int row) const;
  // The row of a film node, or -1 (a disc, a film the filter hides, none).
  int rowOf(const Node* film) const;
  // How many films the catalog holds, whether shown or not.
  int filmCount() const { return filmCount_; }

  // Brings the rows up to date now instead of at the next turn of the event loop.
  void refreshNow();

 signals:
  // The rows were made anew: after a filter, a sort or a change of the catalog.
  void rowsRefreshed();

 private:
  void scheduleRefresh();
  void rebuild();

  void nodeInserted(Node* node) override;
  void nodeAboutToBeRemoved(Node* node) override;
  void treeAboutToBeCleared() override;
  void treeCleared() override;
  void levelReordered(Node* parent) override;
  void nodeChanged(Node* node) override;

  CatalogTree& tree_;
  std::vector<FilmColumn> columns_;
  std::vector<Node*> rows_;
  // The row of each film shown, made when first asked after the rows changed: a sort of
  // the tree announces every film, and each must find its row at once.
  mutable std::unordered_map<const Node*, int> rowIndex_;
  mutable bool rowIndexStale_ = true;
  int filmCount_ = 0;
  FilmFilter filter_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  TextSortKey textKey_;
  QTimer refresh_;
};

}  // namespace kestrova

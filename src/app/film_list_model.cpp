/*
 * Keeps a flat vector of film nodes in step with the catalog tree and reads cell texts straight
 * from those nodes. Filtering and sorting rebuild the vector at once inside a model reset;
 * insertions, reorderings and edits that may move rows start a timer that leads to the same
 * rebuild. Removal and clearing cannot wait, so they drop the rows immediately and leave the
 * recount to the timer. The map from node to row is marked stale wherever the vector changes and
 * is refilled on the next lookup.
 */
#include "film_list_model.h"

#include <algorithm>

#include "qt_text.h"
#include "text/collation.h"

namespace kestrova {

FilmListModel::FilmListModel(CatalogTree& tree, QObject* parent)
    : QAbstractTableModel(parent),
      tree_(tree),
      columns_(filmListColumns()),
      textKey_(caseInsensitiveSortKey()) {
  refresh_.setSingleShot(true);
  // A zero interval fires once control is back in the event loop, after the tree has finished the
  // change it is announcing.
  refresh_.setInterval(0);
  connect(&refresh_, &QTimer::timeout, this, &FilmListModel::refreshNow);
  tree_.addObserver(this);
  // No view can be attached yet, so the rows are filled without a model reset.
  rebuild();
}

FilmListModel::~FilmListModel() {
  // The tree is called here, so it must outlive the model.
  tree_.removeObserver(this);
}

int FilmListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FilmListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int FilmListModel::columnOf(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].field->name == name)
      return static_cast<int>(i);
  }
  return -1;
}

QVariant FilmListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
    return {};
  const Node* film = rows_[static_cast<std::size_t>(index.row())];
  const FilmColumn& column = columns_[static_cast<std::size_t>(index.column())];
  const AviInfoData* record = film->record();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      if (!record)
        return {};
      // The disc as the tree shows it: the film's own copy of the name may differ in case.
      if (column.field->is(&AviInfoData::DiscName) && film->parent())
        return fromCp1251(film->parent()->text());
      return fromCp1251(column.field->text(*record));
    case Qt::TextAlignmentRole:
      if (column.order == ColumnOrder::Size || column.order == ColumnOrder::Duration ||
          column.order == ColumnOrder::Number)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant FilmListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return {};
  if (role == Qt::DisplayRole) {
    const std::string_view header = columns_[static_cast<std::size_t>(section)].header;
    return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
  }
  return {};
}

Qt::ItemFlags FilmListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void FilmListModel::sort(int column, Qt::SortOrder order) {
  // A column out of range, such as -1, turns sorting off, and the rebuild then leaves the films in
  // the tree's order.
  sortColumn_ = column >= 0 && column < columnCount() ? column : -1;
  sortOrder_ = order;
  refreshNow();
}

void FilmListModel::setFilter(const QString& typed) {
  // The words are matched in Windows-1251, the encoding the records' texts are kept in.
  filter_ = FilmFilter(toCp1251(typed));
  refreshNow();
}

Node* FilmListModel::filmAt(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

int FilmListModel::rowOf(const Node* film) const {
  if (!film)
    return -1;
  if (rowIndexStale_) {
    rowIndex_.clear();
    rowIndex_.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i)
      rowIndex_.emplace(rows_[i], static_cast<int>(i));
    rowIndexStale_ = false;
  }
  const auto found = rowIndex_.find(film);
  return found == rowIndex_.end() ? -1 : found->second;
}

void FilmListModel::scheduleRefresh() {
  // A refresh already pending covers this change too: 500 films inserted in one turn cost one
  // rebuild.
  if (!refresh_.isActive())
    refresh_.start();
}

void FilmListModel::refreshNow() {
  // This rebuild does the work of a pending refresh, which would only reset the views a second
  // time.
  refresh_.stop();
  beginResetModel();
  rebuild();
  endResetModel();
  emit rowsRefreshed();
}

void FilmListModel::rebuild() {
  rows_.clear();
  rowIndexStale_ = true;
  filmCount_ = 0;
  for (int d = 0; d < tree_.topLevelCount(); ++d) {
    const Node* disc = tree_.topLevel(d);
    for (int f = 0; f < disc->childCount(); ++f) {
      Node* film = disc->child(f);
      if (!film->record())
        continue;
      // Counted before the filter is asked, so that the total includes hidden films.
      ++filmCount_;
      if (filter_.matches(*film->record()))
        rows_.push_back(film);
    }
  }
  if (sortColumn_ >= 0) {
    sortFilms(rows_, columns_[static_cast<std::size_t>(sortColumn_)],
              sortOrder_ == Qt::DescendingOrder, textKey_);
  }
}

void FilmListModel::nodeInserted(Node*) {
  scheduleRefresh();
}

void FilmListModel::nodeAboutToBeRemoved(Node* node) {
  // The node's row, or its films' rows for a disc, go now: nothing may point at it after.
  for (int row = static_cast<int>(rows_.size()); row-- > 0;) {
    const Node* film = rows_[static_cast<std::size_t>(row)];
    if (film != node && film->parent() != node)
      continue;
    // Going from the last row up keeps the numbers still to be visited valid: with rows 2 and 5 to
    // go, removing 5 first leaves 2 where it was.
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    rowIndexStale_ = true;
    endRemoveRows();
  }
  // The loop leaves filmCount_ alone; the refresh counts the films again.
  scheduleRefresh();
}

void FilmListModel::treeAboutToBeCleared() {
  // The reset opened here is closed in treeCleared, so the two notifications must come as a pair.
  // The rows are emptied first because their nodes are about to go.
  beginResetModel();
  rows_.clear();
  rowIndexStale_ = true;
  filmCount_ = 0;
}

void FilmListModel::treeCleared() {
  endResetModel();
  scheduleRefresh();
}

void FilmListModel::levelReordered(Node*) {
  // With a sorted column the rows follow that column, not the order of the tree.
  if (sortColumn_ < 0)
    scheduleRefresh();
}

void FilmListModel::nodeChanged(Node* node) {
  // A changed film may now pass the filter or not, and sort elsewhere; until then its row
  // shows the new texts, which are read from the node.
  const int row = rowOf(node);
  if (row >= 0)
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  // With no filter and no sorted column a new text can neither hide a row nor move it, so
  // repainting is enough.
  if (!filter_.empty() || sortColumn_ >= 0)
    scheduleRefresh();
}

}  // namespace kestrova

#include "moc_film_list_model.cpp"

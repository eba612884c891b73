/*
 * Presents a ScanReview as a flat table and passes edits back into it. data picks its answer by
 * role: check mark, tooltip, grey text, sort key, then cell text, converted to QString on the way
 * out. setData changes the review first and emits signals after, so that listeners read settled
 * values; beside the review only checked_, a running count of ticked rows, is kept here. As a
 * change to one film can alter the state of others, edits also call statesChanged, which repaints
 * the whole table.
 */
#include "review_model.h"

#include <QBrush>
#include <QPalette>

#include "app/qt_text.h"
#include "store/catalog_paths.h"

namespace kestrova {
namespace {

// "h:m:s" as the probe writes it, in seconds; 0 for anything else.
qlonglong secondsOf(std::string_view duration) {
  // Each colon turns what has been read so far into the next smaller unit: "1:2:5" goes to 60,
  // then (60 + 2) * 60 = 3720, and ends as 3725.
  qlonglong total = 0;
  qlonglong part = 0;
  for (char c : duration) {
    if (c >= '0' && c <= '9') {
      part = part * 10 + (c - '0');
    } else if (c == ':') {
      total = (total + part) * 60;
      part = 0;
    } else {
      return 0;
    }
  }
  return total + part;
}

// The slash test keeps a sibling folder from matching: under the root "/media/disc",
// "/media/disc/a/b.avi" becomes "a/b.avi", but "/media/disc2/b.avi" is shown whole.
QString relativePath(const ScanReview& review, const std::string& path) {
  const std::string& root = review.root();
  if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
      path[root.size()] == '/')
    return fromUtf8(path.substr(root.size() + 1));
  return fromUtf8(path);
}

// Why the probe failed, without the path that the row shows already.
QString reasonOf(const ReviewRow& row) {
  const std::string prefix = "Невозможно открыть " + row.path;
  // A failure that does not begin this way is shown as it stands.
  if (row.failure.compare(0, prefix.size(), prefix) != 0)
    return fromUtf8(row.failure);
  std::string reason = row.failure.substr(prefix.size());
  // Drops the separator left behind the path: two characters for ": ", one for a lone space, none
  // otherwise.
  reason.erase(0, reason.starts_with(": ") ? 2 : reason.starts_with(" ") ? 1 : 0);
  return fromUtf8(reason);
}

QString stateTextOf(const ReviewRow& row) {
  QString text = QString::fromUtf8(reviewStateText(row.state));
  if (row.state == ReviewState::Unreadable && !row.failure.empty())
    text += QStringLiteral(": ") + reasonOf(row);
  return text;
}

bool dimmed(ReviewState state) {
  return state == ReviewState::InCatalog || state == ReviewState::Unreadable ||
         state == ReviewState::RepeatedInList;
}

}  // namespace

ReviewModel::ReviewModel(ScanReview& review, QObject* parent)
    : QAbstractTableModel(parent), review_(review) {
  // Counted once here; setData then moves it by one per tick, so ticks must go through the model
  // for the count to hold.
  checked_ = static_cast<int>(review_.checkedRows().size());
}

int ReviewModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invalid root index has rows, and no cell has children.
  return parent.isValid() ? 0 : static_cast<int>(review_.size());
}

int ReviewModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Columns;
}

QVariant ReviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // A narrow column cuts its heading; the tooltip tells it whole.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return QAbstractTableModel::headerData(section, orientation, role);
  // In the order of the Column enum, whose values index this array.
  static const char* const titles[Columns] = {
      "Название", "Размер", "Продолжительность", "Разрешение",
      "Видео",    "Аудио",  "Состояние",         "Файл",
  };
  return section >= 0 && section < Columns ? QString::fromUtf8(titles[section]) : QVariant();
}

Qt::ItemFlags ReviewModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  // A file the probe could not read has nothing to file.
  if (index.column() == Title && review_.rows()[static_cast<std::size_t>(index.row())].readable)
    f |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
  return f;
}

QVariant ReviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const ReviewRow& row = review_.rows()[static_cast<std::size_t>(index.row())];
  const FileTexts& t = row.texts;
  const int column = index.column();

  if (role == Qt::CheckStateRole && column == Title)
    return row.checked ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::ToolTipRole) {
    // Long texts are cut in the middle to fit their column; the tooltip shows them whole.
    if (column == State && !row.stateDetail.empty())
      return fromUtf8(row.stateDetail);
    if (column == State)
      return stateTextOf(row);
    if (column == File)
      return fromUtf8(row.path);
    // Asked for by DisplayRole, so an unreadable row gives its file name here too.
    if (column == Title)
      return data(index, Qt::DisplayRole);
    return {};
  }
  if (role == Qt::ForegroundRole && dimmed(row.state))
    return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
  if (role == SortRole) {
    switch (column) {
      case Size:
        return QVariant::fromValue<qulonglong>(row.size);
      case Duration:
        return secondsOf(t.Duration);
      case FrameSize:
        // Sorted by pixel count, widened before the multiplication so that a large frame does not
        // overflow an int: 720 by 576 gives 414720 and comes below 1280 by 720 with 921600, though
        // as text "1280" comes before "720".
        return static_cast<qlonglong>(row.Width) * row.Height;
      default:
        return data(index, Qt::DisplayRole);
    }
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole)
    return {};
  switch (column) {
    case Title:
      // An unreadable file shows its name in place of a title; the edit role still gives the
      // stored title.
      if (!row.readable && role == Qt::DisplayRole)
        return fromUtf8(fileNameOf(row.path));
      return fromCp1251(t.Title);
    case Size:
      return fromCp1251(t.FileSize);
    case Duration:
      return fromCp1251(t.Duration);
    case FrameSize:
      return fromCp1251(t.FrameSize);
    case VideoCodec:
      return fromCp1251(t.VideoCodec);
    case AudioCodec:
      return fromCp1251(t.AudioCodec);
    case State:
      return stateTextOf(row);
    case File:
      return relativePath(review_, row.path);
    default:
      return {};
  }
}

bool ReviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != Title || !(flags(index) & Qt::ItemIsEditable))
    return false;
  const auto r = static_cast<std::size_t>(index.row());
  if (role == Qt::CheckStateRole) {
    const bool on = value.value<Qt::CheckState>() == Qt::Checked;
    // An unchanged tick is accepted but must not move checked_, or the count would drift.
    if (on == review_.rows()[r].checked)
      return true;
    review_.setChecked(r, on);
    checked_ += on ? 1 : -1;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    statesChanged();  // later rows may meet this film, or no longer meet it
    emit checkedCountChanged(checked_);
    return true;
  }
  if (role == Qt::EditRole) {
    // Compared in CP1251, the form in which the review holds titles.
    const std::string title = toCp1251(value.toString());
    if (title == review_.rows()[r].texts.Title)
      return true;
    review_.setTitle(r, title);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    statesChanged();
    return true;
  }
  return false;
}

void ReviewModel::setQuality(const QString& quality) {
  const std::string q = toCp1251(quality);
  if (q == review_.quality())
    return;
  review_.setQuality(q);
  statesChanged();
}

void ReviewModel::statesChanged() {
  // With no rows the last index would be row -1, which is invalid.
  if (rowCount() == 0)
    return;
  // The state also greys a row out, so every column may look different.
  emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, Columns - 1));
}

}  // namespace kestrova

#include "moc_review_model.cpp"

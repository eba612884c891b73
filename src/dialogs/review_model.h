#pragma once

#include <QAbstractTableModel>

#include "scan/scan_review.h"

namespace kestrova {

// The review of a scanned folder as a table: one row per file, its check box in the title
// column. It keeps no copy of the rows: every cell is read from the ScanReview, and edits
// go into it, so ten thousand rows cost the view only what it shows.
class ReviewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Title, Size, Duration, FrameSize, VideoCodec, AudioCodec, State, File, Columns };
  // Numbers to sort by where the text would sort wrongly (sizes, durations, frame sizes).
  static constexpr int SortRole = Qt::UserRole + 1;

  explicit ReviewModel(ScanReview& review, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The quality is part of the film: every row's state may change.
  void setQuality(const QString& quality);
  int checkedCount() const { return checked_; }
  // Every row's state may have changed (a disc field edited): the views repaint them.
  void statesChanged();

 signals:
  void checkedCountChanged(int checked);

 private:
  ScanReview& review_;
  int checked_ = 0;
};

}  // namespace kestrova

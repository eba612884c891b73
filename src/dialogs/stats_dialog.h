#pragma once

#include <QDialog>
#include <QTimer>

#include "catalog/catalog_tree.h"
#include "stats/catalog_stats.h"

class QChart;
class QLabel;
class QListWidget;

namespace kestrova {

// "Статистика": the catalog's figures and four charts (disc types, video codecs, frame
// sizes, disc fill). It stays open beside the main window and follows the catalog: any
// change of the tree recomputes the figures a moment later, once, however many films a
// command changed.
class StatsDialog : public QDialog, private TreeObserver {
  Q_OBJECT

 public:
  StatsDialog(CatalogTree& tree, QWidget* parent = nullptr);
  ~StatsDialog() override;

  // Recompute soon; for changes the tree does not announce (a film's texts applied).
  void scheduleRefresh();
  // Recompute now.
  void refresh();
  const CatalogStats& stats() const { return stats_; }

 private:
  void nodeInserted(Node*) override { scheduleRefresh(); }
  void nodeRemoved(Node*, int) override { scheduleRefresh(); }
  void treeCleared() override { scheduleRefresh(); }
  void levelReordered(Node*) override { scheduleRefresh(); }
  void nodeChanged(Node*) override { scheduleRefresh(); }

  void showFigures();
  void showDiscTypes();
  void showCodecs();
  void showResolutions();
  void showFill();

  CatalogTree& tree_;
  CatalogStats stats_;
  QTimer refreshTimer_;
  QLabel* figures_ = nullptr;
  QListWidget* overfull_ = nullptr;
  QChart* discTypes_ = nullptr;
  QChart* codecs_ = nullptr;
  QChart* resolutions_ = nullptr;
  QChart* fill_ = nullptr;
};

}  // namespace kestrova

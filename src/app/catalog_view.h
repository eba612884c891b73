#pragma once

#include <QTreeView>

namespace kestrova {

// The catalog's tree view: pictures for discs and films, hot tracking (the node under the
// mouse is underlined in link colour), no editing in place, no dragging.
class CatalogView : public QTreeView {
  Q_OBJECT

 public:
  explicit CatalogView(QWidget* parent = nullptr);

  // Selects the index (none for an invalid one) and makes it visible, opening its disc.
  void showSelected(const QModelIndex& index);
};

}  // namespace kestrova

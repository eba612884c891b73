#pragma once

#include <QDialog>
#include <functional>

#include "catalog/catalog_tree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kestrova {

// "Повторы": films filed on more than one disc, a group per film, the best copy first.
// A double-click on a copy (or on a group, for its best copy) selects that film in the
// main window's tree. Shown modally, so the films it lists stay in the tree meanwhile.
class DupesDialog : public QDialog {
  Q_OBJECT

 public:
  using SelectFilm = std::function<void(Node*)>;
  DupesDialog(const CatalogTree& tree, SelectFilm selectFilm, QWidget* parent = nullptr);

  QTreeWidget* list() const { return list_; }
  // The film a row of the list stands for; nullptr for none.
  static Node* filmOf(const QTreeWidgetItem* item);

 private:
  void activate(QTreeWidgetItem* item);

  SelectFilm selectFilm_;
  QTreeWidget* list_;
};

}  // namespace kestrova

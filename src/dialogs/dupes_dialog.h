#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

#include "catalog/catalog_tree.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace kestrova {

// "Повторы": films filed on more than one disc, a group per film, the best copy first.
// A double-click on a copy (or on a group, for its best copy) selects that film in the
// main window's tree. It stays open beside the main window and follows the catalog: the
// list is emptied the moment a film or disc goes (it must not point at what is gone) and
// filled anew a moment after any change.
class DupesDialog : public QDialog, private TreeObserver {
  Q_OBJECT

 public:
  using SelectFilm = std::function<void(Node*)>;
  DupesDialog(CatalogTree& tree, SelectFilm selectFilm, QWidget* parent = nullptr);
  ~DupesDialog() override;

  // Fill the list now.
  void refresh();

  QTreeWidget* list() const { return list_; }
  // The film a row of the list stands for; nullptr for none.
  static Node* filmOf(const QTreeWidgetItem* item);

 private:
  void nodeInserted(Node*) override { refreshTimer_.start(); }
  void nodeAboutToBeRemoved(Node*) override { forget(); }
  void treeAboutToBeCleared() override { forget(); }
  void levelReordered(Node*) override { refreshTimer_.start(); }
  void nodeChanged(Node*) override { refreshTimer_.start(); }
  void forget();
  void activate(QTreeWidgetItem* item);

  CatalogTree& tree_;
  SelectFilm selectFilm_;
  QTimer refreshTimer_;
  QLabel* summary_ = nullptr;
  QTreeWidget* list_ = nullptr;
};

}  // namespace kestrova

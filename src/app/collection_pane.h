#pragma once

#include <QWidget>
#include <functional>

#include "catalog/catalog_tree.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace kestrova {

class CatalogModel;
class CatalogView;
class FilmListModel;

// The collection beside the form: the filter box with its count above, then the catalog as
// the tree or as the list of films (a switch the program remembers between runs). The
// filter narrows both; the selection is the tree's, shown in whichever is in view.
class CollectionPane : public QWidget {
  Q_OBJECT

 public:
  // `select` makes a node the tree's selection as a click in the tree does.
  CollectionPane(CatalogTree& tree, CatalogModel& treeModel, CatalogView& treeView,
                 std::function<void(Node*)> select, QWidget* parent = nullptr);

  QLineEdit& filterEdit() { return *filterEdit_; }
  QTreeView& listView() { return *listView_; }
  FilmListModel& listModel() { return *listModel_; }
  // "N из M": the films the filter lets through, of all.
  QString countText() const;
  bool listShown() const;
  void showList(bool on);
  // Puts the keyboard into the filter box, its text selected.
  void focusFilter();

 private:
  void filterChanged();
  void applyFilterToTree();
  void showCount();
  void fitColumnsOnce();
  void listSelectionChanged();
  void followTreeSelection();
  void showHeaderMenu(const QPoint& at);
  void saveColumns() const;
  void restoreColumns();

  CatalogTree& tree_;
  CatalogModel& treeModel_;
  CatalogView& treeView_;
  std::function<void(Node*)> select_;
  FilmListModel* listModel_ = nullptr;
  QTreeView* listView_ = nullptr;
  QLineEdit* filterEdit_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QToolButton* treeButton_ = nullptr;
  QToolButton* listButton_ = nullptr;
  bool following_ = false;
  bool treeFiltered_ = false;
  bool columnsFitted_ = false;  // some rows of the tree may be hidden
};

}  // namespace kestrova

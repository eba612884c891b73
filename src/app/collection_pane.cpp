/*
 * Shows one catalog in two ways, as the tree view and as a sortable film list, under a shared
 * filter box. The filter text goes to the list model, and when that reports refreshed rows, the
 * column widths, the rows hidden in the tree view, the count and the list's selection are brought
 * up to date. The tree's selection is the master: a choice made in the list goes out through
 * select_, and the tree's change signal brings the list into line. The chosen view and columns are
 * kept in QSettings.
 */
#include "collection_pane.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "catalog_model.h"
#include "catalog_view.h"
#include "film_list_model.h"

namespace kestrova {
namespace {

const QString kListShownKey = QStringLiteral("collection/listShown");
const QString kHiddenColumnsKey = QStringLiteral("collection/hiddenColumns");
const QString kShownColumnsKey = QStringLiteral("collection/shownColumns");

// A filter box wide enough to show its whole hint, so that the user reads what it searches.
class FilterEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  QSize sizeHint() const override {
    QSize hint = QLineEdit::sizeHint();
    const int clearButton = hint.height();
    // Room for the hint, a clear button taken to be as wide as the box is high, the left text
    // margin twice and 12 pixels to spare. A hint of 300 pixels in a box 24 high without margins
    // gives 300 + 24 + 0 + 12 = 336.
    hint.setWidth(std::max(hint.width(), fontMetrics().horizontalAdvance(placeholderText()) +
                                             clearButton + 2 * textMargins().left() + 12));
    return hint;
  }
};

QToolButton* switchButton(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setAccessibleName(text);
  button->setCheckable(true);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

}  // namespace

CollectionPane::CollectionPane(CatalogTree& tree, CatalogModel& treeModel, CatalogView& treeView,
                               std::function<void(Node*)> select, QWidget* parent)
    : QWidget(parent),
      tree_(tree),
      treeModel_(treeModel),
      treeView_(treeView),
      select_(std::move(select)) {
  setObjectName(QStringLiteral("CollectionPane"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);

  auto* filterRow = new QHBoxLayout;
  filterRow->setSpacing(6);
  filterEdit_ = new FilterEdit(this);
  filterEdit_->setObjectName(QStringLiteral("FilterEdit"));
  filterEdit_->setAccessibleName(QStringLiteral("Фильтр"));
  filterEdit_->setPlaceholderText(QStringLiteral("Фильтр: название, диск, год, жанр…"));
  filterEdit_->setToolTip(QStringLiteral("Фильтр (Ctrl+L); Esc очищает"));
  filterEdit_->setClearButtonEnabled(true);
  countLabel_ = new QLabel(this);
  countLabel_->setObjectName(QStringLiteral("FilterCount"));
  countLabel_->setAccessibleName(QStringLiteral("Найдено фильмов"));
  filterRow->addWidget(filterEdit_, 1);
  filterRow->addWidget(countLabel_);
  layout->addLayout(filterRow);

  auto* switchRow = new QHBoxLayout;
  switchRow->setSpacing(2);
  treeButton_ = switchButton(QStringLiteral("Дерево"), QStringLiteral("ShowTreeBtn"), this);
  listButton_ = switchButton(QStringLiteral("Список"), QStringLiteral("ShowListBtn"), this);
  treeButton_->setToolTip(QStringLiteral("Диски и фильмы деревом"));
  listButton_->setToolTip(QStringLiteral("Фильмы списком со столбцами"));
  // A button group is exclusive by default: checking one button unchecks the other, and showList
  // relies on that.
  auto* group = new QButtonGroup(this);
  group->addButton(treeButton_);
  group->addButton(listButton_);
  switchRow->addWidget(treeButton_);
  switchRow->addWidget(listButton_);
  switchRow->addStretch(1);
  layout->addLayout(switchRow);

  listModel_ = new FilmListModel(tree_, this);
  listView_ = new QTreeView(this);
  listView_->setObjectName(QStringLiteral("FilmList"));
  listView_->setAccessibleName(QStringLiteral("Список фильмов"));
  listView_->setRootIsDecorated(false);
  listView_->setItemsExpandable(false);
  listView_->setUniformRowHeights(true);  // a long list is laid out without measuring rows
  listView_->setAllColumnsShowFocus(true);
  listView_->setSelectionMode(QAbstractItemView::SingleSelection);
  listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Columns are fitted to the rows in view, never to a hundred thousand of them.
  listView_->header()->setResizeContentsPrecision(200);
  // The header takes its sections from the model, so this precedes the sorting and the restoring
  // of columns.
  listView_->setModel(listModel_);
  listView_->header()->setSectionsMovable(true);
  listView_->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  // Sorted by title until the user clicks another heading.
  listView_->header()->setSortIndicator(0, Qt::AscendingOrder);
  // Turning sorting on sorts at once by the header's indicator, which is why the indicator is set
  // first.
  listView_->setSortingEnabled(true);

  stack_ = new QStackedWidget(this);
  // The view comes from the caller, but adding it makes the stack its parent.
  stack_->addWidget(&treeView_);
  stack_->addWidget(listView_);
  layout->addWidget(stack_, 1);

  restoreColumns();
  showList(QSettings().value(kListShownKey, false).toBool());
  showCount();

  connect(treeButton_, &QToolButton::clicked, this, [this] { showList(false); });
  connect(listButton_, &QToolButton::clicked, this, [this] { showList(true); });
  connect(filterEdit_, &QLineEdit::textChanged, this, &CollectionPane::filterChanged);
  // WidgetShortcut confines Esc to the filter box, so the key keeps its meaning elsewhere in the
  // window.
  auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), filterEdit_, nullptr, nullptr,
                              Qt::WidgetShortcut);
  connect(clear, &QShortcut::activated, filterEdit_, &QLineEdit::clear);
  connect(listModel_, &FilmListModel::rowsRefreshed, this, [this] {
    fitColumnsOnce();
    applyFilterToTree();
    showCount();
    // The refreshed rows may have moved or dropped the selected film, so the list's selection is
    // set again from the tree.
    followTreeSelection();
  });
  // This selection model was made by setModel above; another setModel would replace it and leave
  // this connection on the old one.
  connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CollectionPane::listSelectionChanged);
  connect(&treeModel_, &CatalogModel::treeSelectionChanged, this,
          &CollectionPane::followTreeSelection);
  connect(listView_->header(), &QHeaderView::customContextMenuRequested, this,
          &CollectionPane::showHeaderMenu);
}

QString CollectionPane::countText() const {
  return countLabel_->text();
}

bool CollectionPane::listShown() const {
  return stack_->currentWidget() == listView_;
}

// Serves the buttons and also the constructor, which passes the stored choice. setChecked does not
// emit clicked, so it does not lead back here.
void CollectionPane::showList(bool on) {
  stack_->setCurrentWidget(on ? static_cast<QWidget*>(listView_) : &treeView_);
  (on ? listButton_ : treeButton_)->setChecked(true);
  QSettings().setValue(kListShownKey, on);
  if (on)
    followTreeSelection();
}

void CollectionPane::fitColumnsOnce() {
  // The first rows shown give the columns their widths; after that they are the user's.
  if (columnsFitted_ || listModel_->rowCount() == 0)
    return;
  // Set once there are rows to measure; with an empty list the fit waits for a later refresh.
  columnsFitted_ = true;
  for (int c = 0; c < listModel_->columnCount(); ++c)
    listView_->resizeColumnToContents(c);
}

void CollectionPane::focusFilter() {
  filterEdit_->setFocus(Qt::ShortcutFocusReason);
  // With the old text selected, typing replaces it.
  filterEdit_->selectAll();
}

void CollectionPane::filterChanged() {
  listModel_->setFilter(filterEdit_->text());
}

void CollectionPane::applyFilterToTree() {
  // Rows are hidden in the tree's own view, so that its model stays the tree itself and
  // every index the window keeps stays valid.
  const FilmFilter& filter = listModel_->filter();
  // With no filter now and none before, there is nothing to hide or show. Just after a filter was
  // cleared treeFiltered_ is still true, so the loop runs once more and brings the hidden rows
  // back.
  if (filter.empty() && !treeFiltered_)
    return;
  treeFiltered_ = !filter.empty();
  const QModelIndex root;
  for (int d = 0; d < tree_.topLevelCount(); ++d) {
    Node* disc = tree_.topLevel(d);
    const QModelIndex discIndex = treeModel_.indexOf(disc);
    // One matching film is enough to show its disc: no, yes, no ends as true. A disc without films
    // stays at false and is hidden while a filter is set.
    bool anyShown = false;
    for (int f = 0; f < disc->childCount(); ++f) {
      Node* film = disc->child(f);
      const bool shown = filter.empty() || filter.matches(*film);
      anyShown = anyShown || shown;
      // When "hidden" equals "shown" the view has the opposite of what is wanted; rows that are
      // right already are left alone.
      if (treeView_.isRowHidden(f, discIndex) == shown)
        treeView_.setRowHidden(f, discIndex, !shown);
    }
    const bool discShown = filter.empty() || anyShown;
    if (treeView_.isRowHidden(d, root) == discShown)
      treeView_.setRowHidden(d, root, !discShown);
  }
  // What matched is in view at once, not folded inside its disc.
  if (!filter.empty() && listModel_->rowCount() <= 200)
    treeView_.expandAll();
}

void CollectionPane::showCount() {
  // As wide as the count can get, so that the filter box does not move as it changes.
  const QString widest = QStringLiteral("%1 из %1").arg(listModel_->filmCount());
  countLabel_->setMinimumWidth(countLabel_->fontMetrics().horizontalAdvance(widest));
  countLabel_->setText(
      QStringLiteral("%1 из %2").arg(listModel_->rowCount()).arg(listModel_->filmCount()));
}

void CollectionPane::listSelectionChanged() {
  // The change then comes from followTreeSelection, and passing it on would send the tree's own
  // choice back to it.
  if (following_)
    return;
  const QModelIndexList rows = listView_->selectionModel()->selectedRows();
  // A list that loses its selection, for instance to a filter, does not clear the tree's.
  if (rows.isEmpty())
    return;
  Node* film = listModel_->filmAt(rows.constFirst().row());
  if (film && film != tree_.selected())
    select_(film);
}

void CollectionPane::followTreeSelection() {
  // The selection signal is emitted during the calls below, so the flag stays up until they are
  // done.
  following_ = true;
  const int row = listModel_->rowOf(tree_.selected());
  // A negative row means that the list has no row for the tree's selection; the list then selects
  // nothing and the tree keeps its choice.
  if (row < 0) {
    listView_->selectionModel()->clearSelection();
  } else {
    const QModelIndex index = listModel_->index(row, 0);
    listView_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    listView_->scrollTo(index);
  }
  following_ = false;
}

void CollectionPane::showHeaderMenu(const QPoint& at) {
  QHeaderView* header = listView_->header();
  // The menu can live on the stack because exec returns after it has closed; its actions and their
  // connections go with it.
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("FilmListColumnsMenu"));
  for (int c = 0; c < listModel_->columnCount(); ++c) {
    QAction* action = menu.addAction(listModel_->headerData(c, Qt::Horizontal).toString());
    action->setCheckable(true);
    // Done before the connection below, so that setting the first check mark does not save the
    // columns.
    action->setChecked(!header->isSectionHidden(c));
    // The title stays: a list without it names no film.
    action->setEnabled(c != 0);
    connect(action, &QAction::toggled, this, [this, header, c](bool on) {
      header->setSectionHidden(c, !on);
      saveColumns();
    });
  }
  menu.exec(header->mapToGlobal(at));
}

void CollectionPane::saveColumns() const {
  // By field name, so that a column added to the table later keeps its default.
  QStringList hidden, shown;
  const QHeaderView* header = listView_->header();
  for (int c = 0; c < listModel_->columnCount(); ++c) {
    // The name is a string_view, which need not end in a null, so its length is passed along.
    const std::string_view name = listModel_->columns()[static_cast<std::size_t>(c)].field->name;
    const QString key = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    (header->isSectionHidden(c) ? hidden : shown) << key;
  }
  QSettings settings;
  // Both lists are written so that restoreColumns can tell a column the user left visible from one
  // that these settings have not met.
  settings.setValue(kHiddenColumnsKey, hidden);
  settings.setValue(kShownColumnsKey, shown);
}

void CollectionPane::restoreColumns() {
  QSettings settings;
  const QStringList hidden = settings.value(kHiddenColumnsKey).toStringList();
  const QStringList shown = settings.value(kShownColumnsKey).toStringList();
  QHeaderView* header = listView_->header();
  for (int c = 0; c < listModel_->columnCount(); ++c) {
    const FilmColumn& column = listModel_->columns()[static_cast<std::size_t>(c)];
    const QString key = QString::fromLatin1(column.field->name.data(),
                                            static_cast<qsizetype>(column.field->name.size()));
    // A saved "hidden" decides first, then a saved "shown", then the column's default. A column in
    // neither list with shownAtFirst false gives false || (true && true), so it starts hidden.
    const bool hide = hidden.contains(key) || (!shown.contains(key) && !column.shownAtFirst);
    // The title column stays visible even if the settings list it as hidden, matching its disabled
    // entry in the menu.
    header->setSectionHidden(c, hide && c != 0);
  }
}

}  // namespace kestrova

#include "moc_collection_pane.cpp"

/*
 * Lists duplicate films as findDuplicates groups them and keeps that list in step with the
 * catalog. The rows hold raw Node pointers, so the tree's callbacks split in two: a removal or a
 * clear goes through forget, which empties the list at once, while an insert, reorder or change
 * only starts refreshTimer_. When the timer fires, refresh rebuilds the summary and the rows from
 * the tree. A double-click travels back through activate and filmOf to the SelectFilm callback.
 */
#include "dialogs/dupes_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "stats/duplicates.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

// The film's Node pointer, kept as a quintptr in column 0 of group rows and copy rows alike;
// filmOf reads it back.
constexpr int kFilmRole = Qt::UserRole + 1;

QString qtextOf(std::string_view cp1251) {
  return QString::fromStdString(cp1251ToUtf8(cp1251));
}

QString copies(std::size_t n) {
  // 1 копия, 2–4 копии, 5–20 копий, 21 копия …
  const std::size_t lastTwo = n % 100, last = n % 10;
  // The last two digits are tested first, as 11 to 14 break the rule of the last digit: 12 and 112
  // give "копий", while 22 gives "копии".
  const char* word = (lastTwo >= 11 && lastTwo <= 14) ? "копий"
                     : last == 1                      ? "копия"
                     : (last >= 2 && last <= 4)       ? "копии"
                                                      : "копий";
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

}  // namespace

DupesDialog::DupesDialog(CatalogTree& tree, SelectFilm selectFilm, QWidget* parent)
    : QDialog(parent), tree_(tree), selectFilm_(std::move(selectFilm)) {
  setObjectName(QStringLiteral("DupesForm"));
  setWindowTitle(QStringLiteral("Повторы"));
  resize(980, 520);

  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("DupesSummary"));
  summary_->setWordWrap(true);
  layout->addWidget(summary_);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("DupesList"));
  list_->setAccessibleName(QStringLiteral("Повторы"));
  list_->setHeaderLabels({QStringLiteral("Фильм / место"), QStringLiteral("Диск"),
                          QStringLiteral("Название"), QStringLiteral("Разрешение"),
                          QStringLiteral("Бит/пиксель"), QStringLiteral("Битрейт видео"),
                          QStringLiteral("Битрейт аудио"), QStringLiteral("Размер"),
                          QStringLiteral("Продолжительность"), QStringLiteral("Качество")});
  list_->setUniformRowHeights(true);
  list_->setAlternatingRowColors(true);
  layout->addWidget(list_, 1);
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { activate(item); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // Each start() begins the 300 ms wait anew, so a run of quick changes costs one refresh after
  // the last of them.
  refreshTimer_.setSingleShot(true);
  refreshTimer_.setInterval(300);
  connect(&refreshTimer_, &QTimer::timeout, this, &DupesDialog::refresh);
  tree_.addObserver(this);
  refresh();
}

DupesDialog::~DupesDialog() {
  // Otherwise the tree would go on calling a destroyed dialog. The tree must outlive the dialog,
  // which holds it by reference.
  tree_.removeObserver(this);
}

// Called while the node is still in the tree, so refilling here would list the departing film
// again; the refill waits for the timer.
void DupesDialog::forget() {
  list_->clear();
  refreshTimer_.start();
}

void DupesDialog::refresh() {
  // A refill that is still pending is dropped, as this one already shows its changes.
  refreshTimer_.stop();
  const auto groups = findDuplicates(tree_);
  std::size_t copiesTotal = 0;
  for (const auto& g : groups)
    copiesTotal += g.films.size();
  summary_->setText(
      groups.empty()
          ? QStringLiteral("Фильмов, записанных на нескольких дисках, нет.")
          : QStringLiteral("Фильмов на нескольких дисках: %1 (%2). Лучшая копия — первая; "
                           "двойной щелчок выделяет фильм в списке дисков.")
                .arg(groups.size())
                .arg(copies(copiesTotal)));

  list_->clear();
  for (const DuplicateGroup& g : groups) {
    auto* group = new QTreeWidgetItem(list_);
    group->setText(0, QStringLiteral("%1 — %2 на %3 дисках")
                          .arg(qtextOf(g.films.front()->record()->Title), copies(g.films.size()))
                          .arg(g.discs));
    group->setFirstColumnSpanned(true);
    // The group row carries its best copy, so a double-click on it acts like one on its first
    // child.
    group->setData(0, kFilmRole, QVariant::fromValue(reinterpret_cast<quintptr>(g.films.front())));
    int rank = 0;
    for (const Node* film : g.films) {
      const AviInfoData& r = *film->record();
      auto* item = new QTreeWidgetItem(group);
      item->setText(0, QString::number(++rank));
      item->setText(1, qtextOf(film->parent()->text()));
      item->setText(2, qtextOf(r.Title));
      item->setText(3, qtextOf(r.FrameSize));
      item->setText(4, qtextOf(r.Bpp));
      item->setText(5, qtextOf(r.VideoBitrate));
      item->setText(6, qtextOf(r.AudioBitrate));
      item->setText(7, qtextOf(r.FileSize));
      item->setText(8, qtextOf(r.Duration));
      item->setText(9, qtextOf(r.Quality));
      item->setData(0, kFilmRole, QVariant::fromValue(reinterpret_cast<quintptr>(film)));
    }
  }
  list_->expandAll();
  for (int c = 0; c < list_->columnCount(); ++c)
    list_->resizeColumnToContents(c);
}

Node* DupesDialog::filmOf(const QTreeWidgetItem* item) {
  if (!item)
    return nullptr;
  // A row without this data reads as 0, which becomes nullptr.
  return reinterpret_cast<Node*>(item->data(0, kFilmRole).value<quintptr>());
}

void DupesDialog::activate(QTreeWidgetItem* item) {
  if (Node* film = filmOf(item); film && selectFilm_)
    selectFilm_(film);
}

}  // namespace kestrova

#include "moc_dupes_dialog.cpp"

/*
 * Shows catalog totals as text, a list of overfull discs, one pie and three bar charts, all drawn
 * from a single CatalogStats. refresh() recomputes those statistics from the tree, then five show
 * methods turn them into widgets without counting anything in the tree themselves. Tree
 * notifications merely restart a single-shot timer, so a burst of changes ends in one refresh. The
 * dialog observes the tree from construction to destruction, so the tree must outlive it.
 */
#include "dialogs/stats_dialog.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QListWidget>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "stats/figure_text.h"
#include "text/cp1251.h"
#include "window_fit.h"

namespace kestrova {
namespace {

// The codec chart shows this many codecs; the rest are one bar.
constexpr std::size_t kCodecBars = 8;
constexpr char kSeparator = ',';
// The wait starts again with each change, so the refresh comes after this much quiet, not this
// long after the first change.
constexpr int kRefreshDelayMs = 150;

QString qtextOf(std::string_view cp1251) {
  return QString::fromStdString(cp1251ToUtf8(cp1251));
}

// Tallies with an empty name gather the items whose field was not filled in; they need a visible
// label in texts and charts.
QString nameOf(const Tally& t) {
  return t.name.empty() ? QStringLiteral("не указан") : qtextOf(t.name);
}

// Takes megabytes and divides by 1024: 1536 becomes 1,50.
QString gb(double mb) {
  return QString::fromStdString(formatFixed(mb / 1024, 2, kSeparator)) + QStringLiteral(" ГБ");
}

// The view takes ownership of the chart, so the returned pointer stays good as long as the view
// lives. The legend starts hidden because a single set of bars needs none; the constructor turns
// it on again for the pie.
QChart* addChart(QGridLayout* grid, int row, int column, const char* name, const QString& title) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->setVisible(false);
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setMargins(QMargins(4, 4, 4, 4));
  auto* view = new QChartView(chart);
  view->setObjectName(QString::fromLatin1(name));
  view->setRenderHint(QPainter::Antialiasing);
  // Small enough for two side by side on a small screen; they grow with the window.
  view->setMinimumSize(200, 150);
  grid->addWidget(view, row, column);
  return chart;
}

// Replaces the chart's series and axes with one set of bars over `categories`.
void showBars(QChart* chart, const QStringList& categories, const QList<qreal>& values,
              bool horizontal) {
  // This also deletes the old series together with their bar sets, so repeated refreshes do not
  // pile them up.
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);  // the chart gives up the axis without deleting it
    delete axis;
  }
  auto* set = new QBarSet(QStringLiteral("Фильмов"));
  set->append(values);
  set->setColor(QColor(0x4a, 0x7f, 0xc1));
  QAbstractBarSeries* series = horizontal
                                   ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                   : static_cast<QAbstractBarSeries*>(new QBarSeries);
  series->append(set);
  series->setLabelsVisible(true);
  series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
  chart->addSeries(series);
  auto* names = new QBarCategoryAxis;
  names->append(categories);
  auto* counts = new QValueAxis;
  // max_element on an empty list returns the end iterator, which must not be dereferenced.
  const qreal top = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
  // The extra tenth leaves room for the figures printed beyond the bar ends. The floor of 4 keeps
  // whole-number ticks on a nearly empty chart: with a top of 3, 3.3 is raised to 4, where a
  // shorter axis would repeat labels once they are cut to integers.
  counts->setRange(0, std::max<qreal>(4, top * 1.1));
  counts->applyNiceNumbers();
  counts->setLabelFormat(QStringLiteral("%d"));
  QFont small = names->labelsFont();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  names->setLabelsFont(small);
  // Horizontal bars swap the axes: categories go up the left side and counts along the bottom.
  chart->addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(counts, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  // A series can be attached only to axes already in its chart, so this follows both addAxis
  // calls.
  series->attachAxis(names);
  series->attachAxis(counts);
}

}  // namespace

StatsDialog::StatsDialog(CatalogTree& tree, QWidget* parent) : QDialog(parent), tree_(tree) {
  setObjectName(QStringLiteral("StatsForm"));
  setWindowTitle(QStringLiteral("Статистика"));

  // The figures and charts scroll when even their smallest does not fit the screen.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new FittingScrollArea(this);
  scroll->setObjectName(QStringLiteral("StatsScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  auto* root = new QHBoxLayout(content);
  auto* side = new QVBoxLayout;
  figures_ = new QLabel(this);
  figures_->setObjectName(QStringLiteral("StatsFigures"));
  figures_->setTextFormat(Qt::RichText);
  figures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  figures_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  figures_->setMinimumWidth(180);
  side->addWidget(figures_);
  auto* overfullLabel = new QLabel(QStringLiteral("Переполненные диски:"), this);
  overfullLabel->setToolTip(
      QStringLiteral("Фильмы этих дисков больше ёмкости диска: вероятно, размеры указаны неверно"));
  side->addWidget(overfullLabel);
  overfull_ = new QListWidget(this);
  overfull_->setObjectName(QStringLiteral("OverfullList"));
  side->addWidget(overfull_, 1);
  root->addLayout(side);

  auto* grid = new QGridLayout;
  discTypes_ = addChart(grid, 0, 0, "DiscTypeChart", QStringLiteral("Диски по типам"));
  codecs_ = addChart(grid, 0, 1, "CodecChart", QStringLiteral("Фильмы по видео кодекам"));
  resolutions_ = addChart(grid, 1, 0, "ResolutionChart", QStringLiteral("Фильмы по разрешению"));
  fill_ = addChart(grid, 1, 1, "FillChart", QStringLiteral("Заполнение дисков, %"));
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // The legend names the slices even when showDiscTypes hides the labels beside them.
  discTypes_->legend()->setVisible(true);
  discTypes_->legend()->setAlignment(Qt::AlignRight);
  root->addLayout(grid, 1);
  scroll->setWidget(content);
  outer->addWidget(scroll);
  // Roomy where the screen is; keepOnScreen brings it down to a small one.
  resize(1200, 660);

  refreshTimer_.setSingleShot(true);
  refreshTimer_.setInterval(kRefreshDelayMs);
  connect(&refreshTimer_, &QTimer::timeout, this, &StatsDialog::refresh);
  tree_.addObserver(this);
  // Called directly, so the window opens already filled instead of waiting for the timer.
  refresh();
}

StatsDialog::~StatsDialog() {
  tree_.removeObserver(this);
}

void StatsDialog::scheduleRefresh() {
  refreshTimer_.start();
}

void StatsDialog::refresh() {
  // A refresh already pending would only repeat this one, so it is dropped.
  refreshTimer_.stop();
  // The show methods read stats_, so it must be renewed before any of them runs.
  stats_ = computeStats(tree_);
  showFigures();
  showDiscTypes();
  showCodecs();
  showResolutions();
  showFill();
}

void StatsDialog::showFigures() {
  const CatalogStats& s = stats_;
  QString text = QStringLiteral(
                     "<p style='font-size:large'>Дисков: <b>%1</b><br>Фильмов: <b>%2</b>"
                     "<br>Объём: <b>%3</b><br>Время: <b>%4</b></p>")
                     .arg(s.discs)
                     .arg(s.films)
                     .arg(gb(s.sizeMb))
                     .arg(QString::fromStdString(formatPlayingTime(s.seconds)));
  // The line on missing data appears when at least one of the two counts is not zero, and then
  // gives both.
  if (s.filmsWithoutSize > 0 || s.filmsWithoutDuration > 0) {
    text += QStringLiteral("<p>Без размера: %1, без продолжительности: %2</p>")
                .arg(s.filmsWithoutSize)
                .arg(s.filmsWithoutDuration);
  }
  // Appends one headed block to the text, a line per tally; an empty list adds nothing, not even
  // the heading.
  const auto table = [&](const QString& heading, const std::vector<Tally>& tallies) {
    if (tallies.empty())
      return;
    text += QStringLiteral("<p><b>%1</b><br>").arg(heading);
    for (const Tally& t : tallies) {
      text += QStringLiteral("%1 — %2, %3<br>")
                  .arg(nameOf(t).toHtmlEscaped())
                  .arg(t.films)
                  .arg(gb(t.sizeMb));
    }
    text += QStringLiteral("</p>");
  };
  table(QStringLiteral("По качеству"), s.byQuality);
  table(QStringLiteral("По аудио кодекам"), s.byAudioCodec);
  // A catalog whose films have no year or genre would show one line of "(не указано)".
  const auto anyNamed = [](const std::vector<Tally>& tallies) {
    return std::any_of(tallies.begin(), tallies.end(),
                       [](const Tally& t) { return !t.name.empty(); });
  };
  if (anyNamed(s.byDecade))
    table(QStringLiteral("По десятилетиям"), s.byDecade);
  if (anyNamed(s.byGenre))
    table(QStringLiteral("По жанрам"), s.byGenre);
  figures_->setText(text);

  overfull_->clear();
  // f.disc is followed here in the same refresh that computed it. The fraction is 1 for a full
  // disc, so 1.07 is listed as 107 %.
  for (const DiscFill& f : s.overfull) {
    overfull_->addItem(QStringLiteral("%1 (%2): %3 %")
                           .arg(qtextOf(f.disc->text()), qtextOf(f.type))
                           .arg(QString::fromStdString(formatFixed(f.fraction() * 100, 0, ','))));
  }
}

void StatsDialog::showDiscTypes() {
  discTypes_->removeAllSeries();
  auto* pie = new QPieSeries;
  for (const Tally& t : stats_.byDiscType) {
    // The slice's size is the number of discs, not of films, and the label repeats it after the
    // name.
    QPieSlice* slice = pie->append(QStringLiteral("%1: %2").arg(nameOf(t)).arg(t.discs), t.discs);
    // With more than six types the labels would crowd round the pie, so the legend alone names
    // them.
    slice->setLabelVisible(stats_.byDiscType.size() <= 6);
  }
  pie->setPieSize(0.7);
  discTypes_->addSeries(pie);
}

void StatsDialog::showCodecs() {
  QStringList names;
  QList<qreal> films;
  int others = 0;
  // Takes the tallies in the order they come. With 11 codecs, the first eight get their own bars
  // and the films of the last three are summed into one.
  for (std::size_t i = 0; i < stats_.byVideoCodec.size(); ++i) {
    const Tally& t = stats_.byVideoCodec[i];
    if (i < kCodecBars) {
      names << nameOf(t);
      films << t.films;
    } else {
      others += t.films;
    }
  }
  if (others > 0) {
    names << QStringLiteral("другие");
    films << others;
  }
  // Largest at the top of a horizontal chart, whose first category is at the bottom.
  std::reverse(names.begin(), names.end());
  // Both lists are reversed alike, since a bar finds its category by position. The bar for the
  // rest, appended last, thus ends up at the bottom.
  std::reverse(films.begin(), films.end());
  showBars(codecs_, names, films, true);
}

void StatsDialog::showResolutions() {
  // Short names under the bars; the figures' texts have the long ones.
  // Axis labels are rich text: no "<".
  static const char* const kShortNames[kResolutionClassCount] = {"до 576", "576",   "720",
                                                                 "1080",   ">1080", "?"};
  QStringList names;
  QList<qreal> films;
  // The index serves as ResolutionClass value, tally position and short name position at once, so
  // a change to the enum's order must be made in kShortNames too.
  for (std::size_t c = 0; c < kResolutionClassCount; ++c) {
    const Tally& t = stats_.byResolution[c];
    // Only the unknown class is left out when empty; the others keep a zero bar, so the axis looks
    // the same from one refresh to the next.
    if (static_cast<ResolutionClass>(c) == ResolutionClass::Unknown && t.films == 0)
      continue;
    names << QString::fromUtf8(kShortNames[c]);
    films << t.films;
  }
  showBars(resolutions_, names, films, false);
}

void StatsDialog::showFill() {
  QStringList names;
  QList<qreal> discs;
  // Bins are ten percent wide and labelled by their upper edge: bin 3 gives 3 * 10 + 10 = 40. The
  // last bin collects what is above 100.
  for (std::size_t bin = 0; bin < kFillBins; ++bin) {
    // Each bar up to its figure: "10" is 0–10 %.
    names << (bin + 1 < kFillBins ? QString::number(bin * 10 + 10) : QStringLiteral(">100"));
    discs << stats_.fillHistogram[bin];
  }
  showBars(fill_, names, discs, false);
  // The title carries a count, so it is set anew on each refresh, replacing the one given in the
  // constructor.
  fill_->setTitle(QStringLiteral("Заполнение дисков, до %: %1 дисков, >100 — переполнены")
                      .arg(stats_.fill.size()));
}

}  // namespace kestrova

#include "moc_stats_dialog.cpp"

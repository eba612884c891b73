/*
 * Runs a folder scan, its review and the filing of the chosen films in one modal window with two
 * pages. startScan puts a ScanWorker on its own thread; queued signals bring progress, failure or
 * result back to the dialog's thread, where showReview builds review_, model_ and proxy_ and turns
 * to page 1. addChecked files the ticked rows, then either closes with a summary or returns to
 * page 0 while a FramesWorker runs, after which framesFinished closes. Both runs share thread_ and
 * cancel_, so stopWorker must end one before the next starts.
 */
#include "scan_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "app/control_texts.h"
#include "app/qt_text.h"
#include "commands/main_commands.h"
#include "commands/messages.h"
#include "probe/poster_finder.h"
#include "review_model.h"
#include "scan/batch_filing.h"
#include "scan/scan_frames.h"
#include "window_fit.h"

namespace kestrova {
namespace {

// The summary names this many skipped films at most; the rest are counted.
constexpr std::size_t kSummaryLines = 20;

// The items are offered, not imposed: the user may type another value, and NoInsert keeps Enter
// from adding it to the list.
QComboBox* editableList(const char* name, const auto& items, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : items)
    combo->addItem(QString::fromLatin1(item));
  // The first item added to an empty combo box becomes current; this leaves the field blank until
  // showReview fills it.
  combo->setCurrentIndex(-1);
  combo->setMinimumWidth(320);
  return combo;
}

std::string summaryOf(const std::vector<std::string>& lines) {
  std::string text;
  // At most 22 lines, as kSummaryLines is 20. Of 25 lines, 22 are shown and a last one counts the
  // other 3.
  const std::size_t shown = std::min(lines.size(), kSummaryLines + 2);
  for (std::size_t i = 0; i < shown; ++i)
    text += lines[i] + "\n";
  if (lines.size() > shown)
    text += "… и ещё " + std::to_string(lines.size() - shown) + "\n";
  text.pop_back();
  return text;
}

}  // namespace

ScanDialog::ScanDialog(MainCommands& commands, UserInterface& ui, QWidget* parent)
    : QDialog(parent), commands_(commands), ui_(ui) {
  // Queued signals copy their arguments into events, for which Qt must know these types.
  qRegisterMetaType<ScanResultPtr>();
  qRegisterMetaType<FramesRunReportPtr>();
  setObjectName(QStringLiteral("ScanForm"));
  setWindowTitle(QStringLiteral("Добавить диск целиком"));
  setModal(true);

  pages_ = new QStackedWidget(this);
  pages_->addWidget(createProgressPage());
  pages_->addWidget(createReviewPage());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  // Roomy for the review's columns, but never larger than the screen.
  QSize size(960, 560);
  // Nine tenths of the free area of the parent's screen is the limit: on 1000 by 700 that is 900
  // by 630, so the dialog opens at 900 by 560.
  if (const QScreen* shown = parent ? parent->screen() : screen())
    size = size.boundedTo(shown->availableGeometry().size() * 9 / 10);
  resize(size);
  keepOnScreen(*this);
}

ScanDialog::~ScanDialog() {
  stopWorker();
  // The model reads the review: both go before the review does.
  table_->setModel(nullptr);
  // Left to Qt, these children of the dialog would be deleted by the base destructor, when the
  // member review_ is already gone.
  delete proxy_;
  delete model_;
}

QWidget* ScanDialog::createProgressPage() {
  auto* page = new QWidget(this);
  folderLabel_ = new QLabel(page);
  folderLabel_->setObjectName(QStringLiteral("ScanFolderLbl"));
  folderLabel_->setTextFormat(Qt::PlainText);
  progressLabel_ = new QLabel(QStringLiteral("Поиск видеофайлов…"), page);
  progressLabel_->setObjectName(QStringLiteral("ScanProgressLbl"));
  progressBar_ = new QProgressBar(page);
  progressBar_->setObjectName(QStringLiteral("ScanProgress"));
  // An empty range shows a busy bar; the number of files is not known yet.
  progressBar_->setRange(0, 0);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), page);
  cancel->setObjectName(QStringLiteral("ScanCancelBtn"));
  connect(cancel, &QPushButton::clicked, this, &ScanDialog::reject);
  cancelButton_ = cancel;

  auto* layout = new QVBoxLayout(page);
  layout->addStretch(1);
  layout->addWidget(folderLabel_);
  layout->addWidget(progressLabel_);
  layout->addWidget(progressBar_);
  layout->addWidget(cancel, 0, Qt::AlignRight);
  layout->addStretch(1);
  return page;
}

// Runs in the constructor, before a scan has begun, so the handlers connected below must cope with
// review_ and model_ being unset.
QWidget* ScanDialog::createReviewPage() {
  auto* page = new QWidget(this);
  discNameEdit_ = new QLineEdit(page);
  discNameEdit_->setObjectName(QStringLiteral("ScanDiscNameEdit"));
  typeCombo_ = editableList("ScanTypeCombo", kDiscTypes, page);
  qualityCombo_ = editableList("ScanQualityCombo", kQualities, page);
  discNameEdit_->setMinimumWidth(320);
  auto* fields = new QFormLayout;
  fields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  fields->addRow(captionOf("DiskNameLbl"), discNameEdit_);
  fields->addRow(captionOf("DiskTypeLbl"), typeCombo_);
  fields->addRow(captionOf("QualityLbl"), qualityCombo_);

  table_ = new QTableView(page);
  table_->setObjectName(QStringLiteral("ScanTable"));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideMiddle);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  table_->horizontalHeader()->setStretchLastSection(true);
  // Column widths from the first rows: measuring ten thousand would hold the review up.
  table_->horizontalHeader()->setResizeContentsPrecision(200);
  // A heading wider than its column is cut with an ellipsis; its tooltip tells it whole.
  table_->horizontalHeader()->setTextElideMode(Qt::ElideRight);

  summaryLabel_ = new QLabel(page);
  summaryLabel_->setObjectName(QStringLiteral("ScanSummaryLbl"));
  statusLabel_ = new QLabel(page);
  statusLabel_->setObjectName(QStringLiteral("ScanStatusLbl"));
  statusLabel_->setStyleSheet(QStringLiteral("color: #a01818;"));

  framesBox_ = new QCheckBox(QStringLiteral("Сохранить кадры"), page);
  framesBox_->setObjectName(QStringLiteral("ScanFramesCB"));
  framesBox_->setToolTip(
      QStringLiteral("Снять по шесть кадров каждого добавленного фильма и сохранить их рядом "
                     "с каталогом"));
  addButton_ = new QPushButton(captionOf("AddBtn"), page);
  addButton_->setObjectName(QStringLiteral("ScanAddBtn"));
  addButton_->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("Отмена"), page);
  close->setObjectName(QStringLiteral("ScanCloseBtn"));
  // Otherwise the button would become the default one on getting the focus, and Enter would cancel
  // instead of add.
  close->setAutoDefault(false);
  connect(addButton_, &QPushButton::clicked, this, &ScanDialog::addChecked);
  connect(close, &QPushButton::clicked, this, &ScanDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(statusLabel_, 1);
  buttons->addWidget(framesBox_);
  buttons->addWidget(addButton_);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addWidget(table_, 1);
  layout->addWidget(summaryLabel_);
  layout->addLayout(buttons);

  // The review is changed first, since statesChanged makes the table read it again and
  // refreshError checks the fields held in it.
  connect(discNameEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (review_) {
      review_->setDiscName(toCp1251(text));
      model_->statesChanged();
    }
    refreshError();
  });
  connect(typeCombo_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (review_) {
      review_->setDiscType(toCp1251(text));
      model_->statesChanged();
    }
    refreshError();
  });
  connect(qualityCombo_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (model_)
      model_->setQuality(text);
    refreshError();
  });
  return page;
}

void ScanDialog::startScan(const QString& folder) {
  folderLabel_->setText(folder);
  // The flag is shared with the worker, so it lives as long as either needs it. Each run gets a
  // fresh one, as the last may have been left at true.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  thread_ = new QThread(this);
  // Made without a parent, as Qt does not move an object that has one to another thread.
  auto* worker = new ScanWorker(toUtf8(folder), commands_.decimalSeparator(), cancel_);
  worker->moveToThread(thread_);
  connect(thread_, &QThread::started, worker, &ScanWorker::run);
  // Queued, so these slots run on the dialog's thread and may touch its widgets.
  connect(worker, &ScanWorker::progress, this, &ScanDialog::showProgress, Qt::QueuedConnection);
  connect(worker, &ScanWorker::finished, this, &ScanDialog::scanFinished, Qt::QueuedConnection);
  connect(worker, &ScanWorker::failed, this, &ScanDialog::scanFailed, Qt::QueuedConnection);
  connect(worker, &ScanWorker::finished, thread_, &QThread::quit);
  connect(worker, &ScanWorker::failed, thread_, &QThread::quit);
  // The worker is deleted only when its thread ends, so it is not destroyed in the middle of run.
  connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
  thread_->start();
}

// Raises the flag, ends the thread's event loop and blocks until the thread is done. It may be
// called again afterwards: for a finished thread wait returns at once.
void ScanDialog::stopWorker() {
  if (!thread_)
    return;
  cancel_->store(true);
  // Needed beside the connections to quit: thread_ lives in the dialog's thread, so a signal from
  // the worker is queued there and could not be delivered while wait blocks.
  thread_->quit();
  thread_->wait();
}

void ScanDialog::reject() {
  if (takingFrames_) {
    // The films are filed already: cancelling stops the frames after the films being read,
    // and the summary still says what was added.
    cancel_->store(true);
    progressLabel_->setText(QStringLiteral("Остановка…"));
    cancelButton_->setEnabled(false);
    // The window stays open; framesFinished closes it when the worker reports.
    return;
  }
  // Cancelling waits only for the file being read: the engine looks at the flag between
  // files.
  stopWorker();
  QDialog::reject();
}

void ScanDialog::showProgress(qulonglong found, qulonglong probed) {
  // Still searching: the total is not settled, so the bar stays busy until the first file has been
  // read.
  if (probed == 0) {
    progressLabel_->setText(QStringLiteral("Поиск видеофайлов… найдено: %1").arg(found));
    return;
  }
  progressLabel_->setText(QStringLiteral("Чтение заголовков: %1 из %2").arg(probed).arg(found));
  progressBar_->setRange(0, static_cast<int>(found));
  progressBar_->setValue(static_cast<int>(probed));
}

void ScanDialog::scanFailed(const QString& message) {
  stopWorker();
  ui_.showError(toUtf8(message));
  QDialog::reject();
}

void ScanDialog::scanFinished(const ScanResultPtr& result) {
  stopWorker();
  if (result->cancelled) {
    QDialog::reject();
    return;
  }
  showReview(*result);
}

void ScanDialog::showReview(const ScanResult& result) {
  review_ = std::make_unique<ScanReview>(result, commands_.catalog(), commands_.form().quality);
  // Made before the fields are filled below: setting their texts runs the handlers, which use
  // model_ as soon as review_ exists.
  model_ = new ReviewModel(*review_, this);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSortRole(ReviewModel::SortRole);
  proxy_->setSourceModel(model_);
  // The rows come in path order already: no sort until the user clicks a header.
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  table_->setModel(proxy_);
  // Sorts at once by the column of the header's indicator, so the indicator has to be cleared
  // before this.
  table_->setSortingEnabled(true);
  connect(model_, &ReviewModel::checkedCountChanged, this, &ScanDialog::updateSummary);

  discNameEdit_->setText(fromCp1251(review_->discName()));
  typeCombo_->setCurrentText(fromCp1251(review_->discType()));
  qualityCombo_->setCurrentText(fromCp1251(review_->quality()));

  QStringList problems;
  for (const ScanProblem& p : review_->problems())
    problems << fromUtf8(p.message);
  summaryLabel_->setToolTip(problems.join(QLatin1Char('\n')));
  updateSummary();
  pages_->setCurrentIndex(1);
  // Measured once the page is laid out in the dialog: the table's width is known then.
  layout()->activate();
  pages_->currentWidget()->layout()->activate();
  fitColumns();
}

void ScanDialog::updateSummary() {
  QString text = review_->size() == 0 ? QStringLiteral("В папке нет видеофайлов")
                                      : QStringLiteral("Файлов: %1, отмечено: %2")
                                            .arg(review_->size())
                                            .arg(model_->checkedCount());
  if (!review_->problems().empty())
    text += QStringLiteral("; не удалось прочитать: %1").arg(review_->problems().size());
  summaryLabel_->setText(text);
  addButton_->setEnabled(model_->checkedCount() > 0);
}

// Sets the starting widths in three steps: the short columns by need, then the title, then state
// and file from the rest. With characters 8 wide, a room of 1000, 400 used and a title wanting
// 600, the title gets max(400, 1000 - 400 - 224) = 400. Of the 200 left, a state wanting 150 gets
// half, 100, and the file the other 100.
void ScanDialog::fitColumns() {
  QHeaderView& header = *table_->horizontalHeader();
  // The table's own measure of its cells (public on the base class only).
  const QAbstractItemView& cellsOf = *table_;
  const int room = table_->viewport()->width();
  const int charWidth = header.fontMetrics().averageCharWidth();
  // The short columns (size, duration, codecs) take what their cells need; their headings
  // are cut rather than widen them ("Продолжительность" over "0:0:5").
  int used = 0;
  for (int c = 0; c < ReviewModel::Columns; ++c) {
    if (c == ReviewModel::Title || c == ReviewModel::File || c == ReviewModel::State)
      continue;
    const int cells = cellsOf.sizeHintForColumn(c);
    // A heading counts for nine characters at most; wider cells still win in the next line.
    const int heading = std::min(header.sectionSizeHint(c), charWidth * 9);
    header.resizeSection(c, std::max(cells, heading));
    used += header.sectionSize(c);
  }
  // Titles first: what they need, and two fifths of the table at least while state and
  // file keep a readable few words each; those two share the rest.
  const int readable = charWidth * 14;
  const int least = charWidth * 6;
  const int wantedTitle = std::max(cellsOf.sizeHintForColumn(ReviewModel::Title),
                                   header.sectionSizeHint(ReviewModel::Title));
  int title = std::min(wantedTitle, std::max(room * 2 / 5, room - used - 2 * readable));
  // Leaves six characters each for state and file, yet keeps ten for the title. With characters 8
  // wide, a room of 500 and 400 used, a title of 200 is cut to 4, then raised to 80, and the
  // columns run past the table's edge.
  title = std::max(charWidth * 10, std::min(title, room - used - 2 * least));
  header.resizeSection(ReviewModel::Title, title);
  const int rest = room - title - used;
  const int wantedState = std::max(cellsOf.sizeHintForColumn(ReviewModel::State),
                                   header.sectionSizeHint(ReviewModel::State));
  // At most half of the rest, so the file gets no less than the state, unless six characters are
  // more than that half.
  const int state = std::max(least, std::min(wantedState, rest / 2));
  header.resizeSection(ReviewModel::State, state);
  // The file takes the rest (the last column stretches to the table's edge).
  header.resizeSection(ReviewModel::File, std::max(least, rest - state));
}

bool ScanDialog::discFieldsFilled() const {
  // Reads the review, not the widgets, so it is false until a review exists. Filing needs all
  // three fields.
  return review_ && !review_->discName().empty() && !review_->discType().empty() &&
         !review_->quality().empty();
}

void ScanDialog::refreshError() {
  // The complaint goes as soon as its cause does.
  if (!statusLabel_->text().isEmpty() && discFieldsFilled())
    statusLabel_->clear();
}

void ScanDialog::addChecked() {
  if (!discFieldsFilled()) {
    statusLabel_->setText(qtext(messages::kMissingFields));
    return;
  }
  FilingReport report;
  try {
    // The review showed "такое название уже есть" beside each check box: a film left
    // checked is one the user chose to add, so that question is not asked again.
    report = fileReview(commands_.session(), *review_, {.sameTitleAnswer = true});
  } catch (const std::exception& e) {
    ui_.showError(e.what());
  }
  for (const FilingReport::Row& row : report.rows) {
    // The first film that sits in the tree gives the disc's name; rows without one are passed
    // over.
    if (row.result.film && row.result.film->parent()) {
      filedDisc_ = row.result.film->parent()->text();
      break;
    }
  }
  std::vector<FramesJob> jobs = framesJobsOf(*review_, report);
  const bool takeFrames = framesBox_->isChecked();
  // A poster is kept beside the catalog file: a catalog never saved has no place for one.
  const bool posters = !commands_.DataFileName().empty() &&
                       std::any_of(jobs.begin(), jobs.end(), [](const FramesJob& job) {
                         // One film with a poster is enough to make the run worthwhile, so any_of
                         // stops at the first.
                         return findFilmPoster(job.path).has_value();
                       });
  // With no work for the worker the dialog ends here. Posters alone are reason enough to start it,
  // even with the frames box unticked.
  if (jobs.empty() || (!takeFrames && !posters)) {
    showFiled(describeFiling(report));
    return;
  }
  // Kept for framesFinished, which puts these lines first in its summary.
  filedLines_ = describeFiling(report);
  startFrames(std::move(jobs), takeFrames);
}

// Reuses the progress page, thread_ and cancel_ of the scan, whose thread scanFinished has stopped
// before the review appears.
void ScanDialog::startFrames(std::vector<FramesJob> jobs, bool takeFrames) {
  takingFrames_ = true;
  posterLines_.clear();
  progressLabel_->setText(takeFrames ? QStringLiteral("Снятие кадров: 0 из %1").arg(jobs.size())
                                     : QStringLiteral("Сохранение постеров"));
  // The job count is read before the jobs are moved into the worker below.
  progressBar_->setRange(0, static_cast<int>(jobs.size()));
  progressBar_->setValue(0);
  pages_->setCurrentIndex(0);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  thread_ = new QThread(this);
  auto* worker = new FramesWorker(commands_.DataFileName(), std::move(jobs), takeFrames, cancel_);
  worker->moveToThread(thread_);
  connect(thread_, &QThread::started, worker, &FramesWorker::run);
  connect(worker, &FramesWorker::progress, this, &ScanDialog::showFramesProgress,
          Qt::QueuedConnection);
  connect(
      worker, &FramesWorker::postersKept, this,
      [this](const QStringList& lines) {
        // Runs on the dialog's thread like the other slots, so posterLines_ needs no lock.
        for (const QString& line : lines)
          posterLines_.push_back(line.toStdString());
      },
      Qt::QueuedConnection);
  connect(worker, &FramesWorker::finished, this, &ScanDialog::framesFinished, Qt::QueuedConnection);
  connect(worker, &FramesWorker::finished, thread_, &QThread::quit);
  connect(thread_, &QThread::finished, worker, &QObject::deleteLater);
  thread_->start();
}

void ScanDialog::showFramesProgress(qulonglong done, qulonglong total) {
  if (cancel_->load())
    return;  // "Остановка…" stays
  progressLabel_->setText(QStringLiteral("Снятие кадров: %1 из %2").arg(done).arg(total));
  progressBar_->setValue(static_cast<int>(done));
}

void ScanDialog::framesFinished(const FramesRunReportPtr& report) {
  stopWorker();
  // From here on reject closes the window again instead of only stopping the frames.
  takingFrames_ = false;
  std::vector<std::string> lines = filedLines_;
  // A run with no frame taken, no failure and no cancelling, as when only posters were wanted,
  // adds no lines about frames.
  if (report->taken > 0 || !report->failures.empty() || report->cancelled) {
    for (std::string& line : describeFrames(*report))
      lines.push_back(std::move(line));
  }
  lines.insert(lines.end(), posterLines_.begin(), posterLines_.end());
  showFiled(lines);
}

// Both ways out of addChecked end here: straight after filing, or once the frames worker has
// finished.
void ScanDialog::showFiled(const std::vector<std::string>& lines) {
  if (!lines.empty())
    filedSummary_ = fromUtf8(lines.front());
  ui_.showInfo(summaryOf(lines));
  accept();
}

}  // namespace kestrova

#include "moc_scan_dialog.cpp"

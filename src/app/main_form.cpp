#include "main_form.h"

#include "frame_strip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <exception>
#include <optional>
#include <unordered_set>
#include <vector>

#include "about_panel.h"
#include "apply_control.h"
#include "catalog/upper_case_rus.h"
#include "catalog_file_watch.h"
#include "catalog_model.h"
#include "catalog_view.h"
#include "collection_pane.h"
#include "command_row.h"
#include "control_texts.h"
#include "dialogs/dupes_dialog.h"
#include "dialogs/options_form.h"
#include "dialogs/scan_dialog.h"
#include "dialogs/search_form.h"
#include "dialogs/stats_dialog.h"
#include "drop_receiver.h"
#include "form_binding.h"
#include "frame_strip.h"
#include "pictures.h"
#include "qt_text.h"
#include "qt_user_interface.h"
#include "recent_catalogs_menu.h"
#include "shortcuts.h"
#include "undo/catalog_undo.h"
#include "user_settings.h"
#include "window_fit.h"

namespace kestrova {
namespace {

const char* const kStyleSheet = R"(
#DiskInfoPaneImg, #FileInfoPaneImg {
  border: 1px solid #b4c4d9;
  border-radius: 6px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e4edf8);
}
#Image2 {
  border: 1px solid #b4c4d9;
  border-radius: 4px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6f9fd, stop:1 #d3e1f2);
}
#DownPaneImg {
  border-top: 1px solid #b4c4d9;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eef3fa, stop:1 #d9e4f2);
}
#DiskNameLbl, #DiskTypeLbl, #QualityLbl { color: #1c4fa6; }
#DiskInfoPaneLbl, #FileInfoPaneLbl { color: #1b2f4d; }
#ListLbl { color: #1b2f4d; background: transparent; }
)";

constexpr int kTreeWidth = 290;
constexpr int kFieldWidth = 250;
// What they may shrink to when the screen is smaller than the window.
constexpr int kNarrowTreeWidth = 170;
constexpr int kNarrowFieldWidth = 110;

QLabel* plainLabel(std::string_view name, QWidget* parent) {
  auto* label = new QLabel(captionOf(name), parent);
  label->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  return label;
}

QLabel* boldLabel(std::string_view name, QWidget* parent) {
  auto* label = plainLabel(name, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

constexpr const char* kGrowing = "kestrovaGrowing";

// A text box or list that grows with the window from its natural width.
void growing(QWidget* field) {
  field->setMinimumWidth(kFieldWidth);
  field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  field->setProperty(kGrowing, true);
}

QComboBox* editableList(const QString& name, const auto& items, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  for (const char* item : items)
    combo->addItem(QString::fromLatin1(item));
  combo->setCurrentIndex(-1);
  growing(combo);
  return combo;
}

}  // namespace

MainForm::MainForm(MainCommands& commands, QtUserInterface& ui, QWidget* parent)
    : QMainWindow(parent), commands_(commands), ui_(ui) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(qtext(captions::kMainWindow));
  setWindowIcon(pictureIcon(QStringLiteral("kestrova")));
  setStyleSheet(QString::fromUtf8(kStyleSheet));
  ui_.setOwner(this);

  model_ = new CatalogModel(commands_.tree(), this);
  undo_ = new CatalogUndo(commands_.session(), this);
  // Undone or redone, the selected film shows its texts as they now are.
  connect(undo_, &CatalogUndo::catalogChanged, this,
          [this] { run([this] { commands_.TreeView1Change(); }); });
  addToolBar(createToolBar());
  setCentralWidget(createCentral());
  setStatusBar(createStatusBar());
  bindForm();
  attachTreeView();
  connect(model_, &CatalogModel::treeSelectionChanged, this, &MainForm::treeSelectionChanged);
  createShortcuts();
  watchCatalogChanges();
  receiveDrops();
  takeNaturalSize();
}

QWidget* MainForm::createCentral() {
  // The tree and the two panels scroll when the screen is smaller than they are; the
  // toolbar, the command row and the status bar stay in view.
  auto* central = new QWidget(this);
  auto* root = new QVBoxLayout(central);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  auto* scroll = new FittingScrollArea(central);
  scroll->setObjectName(QStringLiteral("BodyScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* bodyWidget = new QWidget(scroll);
  bodyWidget->setObjectName(QStringLiteral("Body"));
  auto* body = new QHBoxLayout(bodyWidget);
  body->setContentsMargins(8, 8, 8, 8);
  body->setSpacing(8);
  body->addWidget(createTreePane(), 2);
  auto* right = new QVBoxLayout;
  right->setSpacing(8);
  right->addWidget(createDiscPane());
  right->addWidget(createFilePane());
  right->addStretch(1);
  body->addLayout(right, 3);
  scroll->setWidget(bodyWidget);
  root->addWidget(scroll, 1);
  root->addWidget(createCommandRow());
  return central;
}

QStatusBar* MainForm::createStatusBar() {
  auto* statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("StatBar"));
  statusBar->setSizeGripEnabled(true);
  statusLabel_ = new QLabel(statusBar);
  statusLabel_->setObjectName(QStringLiteral("StatBarText"));
  statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A long path must not widen the window; it is cut, and its tooltip shows it whole.
  statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusLabel_->setContentsMargins(6, 0, 6, 0);
  statusBar->addWidget(statusLabel_, 1);
  return statusBar;
}

void MainForm::bindForm() {
  binding_ = new FormBinding(commands_.form(), cdNameEdit_, typeCombo_, qualityCombo_, fileEdits_,
                             aboutPanel_->edits(), this);
  connect(&ui_, &QtUserInterface::formRefreshNeeded, binding_, &FormBinding::refresh);
  connect(&ui_, &QtUserInterface::tooltipsRefreshNeeded, binding_, &FormBinding::refreshTooltips);
  connect(&ui_, &QtUserInterface::statusRefreshNeeded, this, &MainForm::refreshStatus);
  connect(&ui_, &QtUserInterface::formRefreshNeeded, this, &MainForm::refreshFrames);
}

void MainForm::watchCatalogChanges() {
  // Another program's save of the catalog is taken in when there is nothing unsaved.
  catalogWatch_ = new CatalogFileWatch(this);
  connect(catalogWatch_, &CatalogFileWatch::touched, this, &MainForm::catalogFileTouched);
}

void MainForm::receiveDrops() {
  auto* drops = new DropReceiver(this);
  drops->receiveOn(this);
  QList<QLineEdit*> textBoxes(fileEdits_.begin(), fileEdits_.end());
  textBoxes << cdNameEdit_ << typeCombo_->lineEdit() << qualityCombo_->lineEdit();
  for (QLineEdit* box : textBoxes)
    drops->receiveOn(box);
  for (QWidget* box : aboutPanel_->edits()) {
    // A box of several lines takes its drops in its viewport.
    auto* text = qobject_cast<QPlainTextEdit*>(box);
    drops->receiveOn(text ? text->viewport() : box);
  }
  connect(drops, &DropReceiver::dropped, this, &MainForm::openDropped);
}

void MainForm::takeNaturalSize() {
  // The window may grow and shrink; below its natural size the panels scroll. The screen
  // decides the real minimum once the window is shown on it.
  naturalSize_ = sizeHint();
  // Measured, the tree and the fields may give up some of their width on a small screen,
  // so that the panels scroll only up and down there.
  treePane_->setMinimumWidth(kNarrowTreeWidth);
  for (QWidget* field : findChildren<QWidget*>()) {
    if (field->property(kGrowing).toBool())
      field->setMinimumWidth(kNarrowFieldWidth);
  }
  resize(naturalSize_);
  setMinimumSize(fittedMinimumSize(naturalSize_, screen()->availableGeometry(), {}));
}

MainForm::~MainForm() {
  // The view and the model are deleted with the Qt children after this body; nothing they
  // signal then may reach this half-destroyed window.
  treeView_->selectionModel()->disconnect(this);
  model_->disconnect(this);
  // They watch the catalog, which may go right after this window.
  closeOwnWindows();
}

void MainForm::setDialogs(SearchForm* searchForm, OptionsForm* optionsForm) {
  searchForm_ = searchForm;
  optionsForm_ = optionsForm;
}

QToolButton* MainForm::toolButton(const char* name, const QString& picture) {
  auto* button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setIcon(pictureIcon(picture));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(tooltipOf(name));
  // Only a picture shows: a screen reader says the hint instead.
  button->setAccessibleName(hintOf(name).isEmpty() ? tooltipOf(name) : hintOf(name));
  button->setAutoRaise(true);
  return button;
}

QPushButton* MainForm::commandButton(const char* name) {
  auto* button = new QPushButton(captionOf(name), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(tooltipOf(name));
  button->setAutoDefault(false);
  button->setMinimumWidth(104);
  return button;
}

QToolBar* MainForm::createToolBar() {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->toggleViewAction()->setEnabled(false);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);

  auto* open = toolButton("FileOpenBtn", QStringLiteral("open"));
  auto* save = toolButton("FileSaveBtn", QStringLiteral("save"));
  auto* scan = toolButton("ScanBtn", QStringLiteral("scan"));
  auto* options = toolButton("OptionsBtn", QStringLiteral("options"));
  auto* screen = toolButton("ScreenBtn", QStringLiteral("screen"));
  auto* stats = toolButton("StatsBtn", QStringLiteral("stats"));
  auto* dupes = toolButton("DupesBtn", QStringLiteral("dupes"));
  auto* web = toolButton("WebBtn", QStringLiteral("web"));
  auto* about = toolButton("AboutBtn", QStringLiteral("help"));
  auto* exit = toolButton("ExitBtn", QStringLiteral("exit"));
  bar->addWidget(open);
  bar->addWidget(save);
  bar->addWidget(scan);
  bar->addSeparator();
  // Undo and redo name the step they would take, in the hint and for a screen reader.
  const struct {
    QAction* action;
    const char* name;
    const char* picture;
  } steps[] = {{undo_->createUndoAction(this), "UndoBtn", "undo"},
               {undo_->createRedoAction(this), "RedoBtn", "redo"}};
  steps[0].action->setShortcuts({shortcutOf("UndoBtn")});
  steps[1].action->setShortcuts({shortcutOf("RedoBtn"), QKeySequence(QStringLiteral("Ctrl+Y"))});
  for (const auto& step : steps) {
    addAction(step.action);
    step.action->setIcon(pictureIcon(QString::fromLatin1(step.picture)));
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(step.name));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setDefaultAction(step.action);
    bar->addWidget(button);
  }
  bar->addSeparator();
  bar->addWidget(options);
  bar->addWidget(screen);
  bar->addSeparator();
  bar->addWidget(stats);
  bar->addWidget(dupes);
  bar->addSeparator();
  bar->addWidget(web);
  bar->addWidget(about);
  bar->addSeparator();
  bar->addWidget(exit);

  // The catalogs opened last, under the open button's arrow.
  auto* recent = new RecentCatalogsMenu(open);
  open->setMenu(recent);
  open->setPopupMode(QToolButton::MenuButtonPopup);
  connect(recent, &RecentCatalogsMenu::openRequested, this, &MainForm::openCatalog);
  // The clean-up of the frames folder, under the frames button's arrow.
  auto* framesMenu = new QMenu(screen);
  framesMenu->setObjectName(QStringLiteral("FramesMenu"));
  QAction* prune = framesMenu->addAction(QStringLiteral("Удалить лишние кадры…"));
  prune->setObjectName(QStringLiteral("PruneFramesAction"));
  prune->setToolTip(QStringLiteral("Удалить кадры фильмов, которых больше нет в каталоге"));
  screen->setMenu(framesMenu);
  screen->setPopupMode(QToolButton::MenuButtonPopup);
  connect(prune, &QAction::triggered, this,
          [this] { run([this] { commands_.PruneFramesClick(); }); });
  connect(open, &QToolButton::clicked, this, &MainForm::FileOpenBtnClick);
  connect(save, &QToolButton::clicked, this, &MainForm::saveRecorded);
  connect(scan, &QToolButton::clicked, this, &MainForm::ScanBtnClick);
  connect(options, &QToolButton::clicked, this, &MainForm::OptionsBtnClick);
  connect(screen, &QToolButton::clicked, this, &MainForm::ScreenBtnClick);
  connect(stats, &QToolButton::clicked, this, &MainForm::StatsBtnClick);
  connect(dupes, &QToolButton::clicked, this, &MainForm::DupesBtnClick);
  connect(web, &QToolButton::clicked, this, [this] { run([this] { commands_.WebBtnClick(); }); });
  connect(about, &QToolButton::clicked, this,
          [this] { run([this] { commands_.AboutBtnClick(); }); });
  connect(exit, &QToolButton::clicked, this, &QWidget::close);
  return bar;
}

QWidget* MainForm::createTreePane() {
  auto* pane = new QWidget(this);
  pane->setMinimumWidth(kTreeWidth);
  treePane_ = pane;
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);

  auto* strip = new QFrame(pane);
  strip->setObjectName(QStringLiteral("Image2"));
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(8, 3, 8, 3);
  stripLayout->addWidget(boldLabel("ListLbl", strip));
  layout->addWidget(strip);

  treeView_ = new CatalogView(pane);
  treeView_->setMinimumHeight(200);
  // The filter above, the tree or the list of films below it.
  collection_ = new CollectionPane(
      commands_.tree(), *model_, *treeView_,
      [this](Node* film) { run([this, film] { commands_.tree().select(film); }); }, pane);
  layout->addWidget(collection_, 1);
  return pane;
}

QWidget* MainForm::createDiscPane() {
  auto* pane = new QFrame(this);
  pane->setObjectName(QStringLiteral("DiskInfoPaneImg"));
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(12, 8, 12, 10);
  auto* heading = boldLabel("DiskInfoPaneLbl", pane);
  layout->addWidget(heading);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(6);
  const FilmField& discName = filmFieldOf(&AviInfoData::DiscName);
  const FilmField& discType = filmFieldOf(&AviInfoData::DiscType);
  const FilmField& quality = filmFieldOf(&AviInfoData::Quality);
  cdNameEdit_ = new QLineEdit(pane);
  cdNameEdit_->setObjectName(qtext(discName.editControl));
  growing(cdNameEdit_);
  typeCombo_ = editableList(qtext(discType.editControl), kDiscTypes, pane);
  qualityCombo_ = editableList(qtext(quality.editControl), kQualities, pane);
  const std::pair<const FilmField&, QWidget*> rows[] = {
      {discName, cdNameEdit_}, {discType, typeCombo_}, {quality, qualityCombo_}};
  for (int row = 0; row < 3; ++row) {
    QLabel* label = plainLabel(rows[row].first.labelControl, pane);
    // A screen reader names the box by its label.
    label->setBuddy(rows[row].second);
    grid->addWidget(label, row, 0);
    grid->addWidget(rows[row].second, row, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  return pane;
}

QWidget* MainForm::createFilePane() {
  auto* pane = new QFrame(this);
  pane->setObjectName(QStringLiteral("FileInfoPaneImg"));
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(12, 8, 12, 10);
  auto* heading = boldLabel("FileInfoPaneLbl", pane);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);

  // The file's texts and what is known about the film, one page each; the frames and
  // "Применить" below serve both.
  filmTabs_ = new QTabWidget(pane);
  filmTabs_->setObjectName(QStringLiteral("FilmTabs"));
  filmTabs_->setDocumentMode(true);
  auto* filePage = new QWidget(filmTabs_);
  filePage->setObjectName(QStringLiteral("FilePage"));
  auto* grid = new QGridLayout(filePage);
  grid->setContentsMargins(0, 6, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(5);
  // The labels and their text boxes, top to bottom, in the order of FileTexts.
  for (std::size_t i = 0; i < kFileTextFields.size(); ++i) {
    const FilmField& field = *kFileTextFields[i];
    const int row = static_cast<int>(i);
    QLabel* label = plainLabel(field.labelControl, filePage);
    grid->addWidget(label, row, 0);
    auto* edit = new QLineEdit(filePage);
    label->setBuddy(edit);
    edit->setObjectName(qtext(field.editControl));
    growing(edit);
    grid->addWidget(edit, row, 1);
    fileEdits_[i] = edit;
  }
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(static_cast<int>(kFileTextFields.size()), 1);
  filmTabs_->addTab(filePage, QStringLiteral("Файл"));
  aboutPanel_ = new AboutPanel(filmTabs_);
  filmTabs_->addTab(aboutPanel_, QStringLiteral("О фильме"));
  filmTabs_->tabBar()->setAccessibleName(QStringLiteral("Страницы фильма"));
  layout->addWidget(filmTabs_, 1);
  connect(aboutPanel_, &AboutPanel::returnPressed, this, &MainForm::applyFromField);
  frameStrip_ = new FrameStrip(pane);
  layout->addWidget(frameStrip_);
  for (QLineEdit* edit : fileEdits_)
    connect(edit, &QLineEdit::returnPressed, this, &MainForm::applyFromField);
  for (QComboBox* list : {typeCombo_, qualityCombo_})
    connect(list->lineEdit(), &QLineEdit::returnPressed, this, &MainForm::applyFromField);

  applyControl_ = new ApplyControl(pane);
  layout->addSpacing(4);
  layout->addWidget(applyControl_, 0, Qt::AlignRight);
  connect(applyControl_, &ApplyControl::clicked, this, &MainForm::applyChanges);
  return pane;
}

QWidget* MainForm::createCommandRow() {
  auto* strip = new CommandRow(this);
  strip->setObjectName(QStringLiteral("DownPaneImg"));

  auto* openAvi = commandButton("OpenAVIBtn");
  auto* add = commandButton("AddBtn");
  auto* del = commandButton("DelBtn");
  auto* find = commandButton("FindBtn");
  auto* txt = commandButton("CreateTxtBtn");
  auto* htm = commandButton("CreateHtmBtn");
  for (QPushButton* button : {openAvi, add, del, find, txt, htm})
    strip->addButton(button);

  connect(openAvi, &QPushButton::clicked, this, &MainForm::openVideoRecorded);
  connect(add, &QPushButton::clicked, this, &MainForm::addFilm);
  connect(del, &QPushButton::clicked, this, &MainForm::deleteSelected);
  connect(find, &QPushButton::clicked, this, &MainForm::FindBtnClick);
  connect(txt, &QPushButton::clicked, this,
          [this] { run([this] { commands_.CreateTxtBtnClick(); }); });
  connect(htm, &QPushButton::clicked, this,
          [this] { run([this] { commands_.CreateHtmBtnClick(); }); });
  return strip;
}

void MainForm::createShortcuts() {
  // The keys press the buttons, so that they act as a click does; they work also when a
  // narrow window has put a toolbar button into its overflow menu.
  for (const std::string_view name :
       {"FileOpenBtn", "FileSaveBtn", "ScanBtn", "AboutBtn", "ExitBtn", "FindBtn"}) {
    auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name.data(), name.size()));
    auto* shortcut = new QShortcut(shortcutOf(name), this);
    connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
  }
  // In a text box the key deletes text; only in the tree does it delete the film or disc.
  for (QWidget* view :
       {static_cast<QWidget*>(treeView_), static_cast<QWidget*>(&collection_->listView())}) {
    auto* del = new QShortcut(shortcutOf("DelBtn"), view, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &MainForm::deleteSelected);
  }
  auto* filter = new QShortcut(shortcutOf("FilterEdit"), this);
  connect(filter, &QShortcut::activated, collection_, &CollectionPane::focusFilter);
  auto* next = new QShortcut(shortcutOf("SpeedButton2"), this);
  connect(next, &QShortcut::activated, this, &MainForm::findNext);
}

void MainForm::findNext() {
  if (!searchForm_)
    return;
  run([this] { commands_.SearchButton2Click(toCp1251(searchForm_->searchText())); });
}

void MainForm::applyFromField() {
  // Enter in a film's field applies it; with a disc or nothing selected it does nothing.
  const Node* selected = commands_.tree().selected();
  if (selected && selected->record())
    applyChanges();
}

void MainForm::addFilm() {
  undo_->beginStep();
  run([this] {
    const AddResult result = commands_.SD();
    if (result.outcome == AddResult::Outcome::Added && result.film) {
      undo_->added({result.film}, QStringLiteral("добавление «") + fromCp1251(result.film->text()) +
                                      QStringLiteral("»"));
    }
  });
  undo_->endStep();
}

void MainForm::deleteSelected() {
  run([this] { undo_->removed(commands_.DelBtnClick()); });
}

void MainForm::applyChanges() {
  commands_.takeOrderBefore();
  undo_->beginStep();
  run([this] {
    Node* film = commands_.tree().selected();
    const AviInfoData before = film && film->record() ? *film->record() : AviInfoData{};
    commands_.ApplyBtnLblClick();
    // The node stays through a change and the name order; only its record is new.
    if (film && film->record())
      undo_->changed(before, *film->record());
    recordSortAfter();
  });
  undo_->endStep();
}

void MainForm::openVideoRecorded() {
  // Cancelled, "Открыть AVI" runs the name order when it is on.
  commands_.takeOrderBefore();
  run([this] {
    commands_.Button5Click();
    recordSortAfter();
  });
}

void MainForm::saveRecorded() {
  run([this] {
    // Another program's save may be merged in: what the catalog was before it is kept,
    // so that the merge is a step to undo like any other.
    CatalogSession& session = commands_.session();
    std::optional<CatalogContent> before;
    if (session.changedOnDisk())
      before = session.content();
    const std::uint64_t revision = commands_.tree().revision();
    const bool saved = commands_.FileSaveBtnClick();
    if (before && (commands_.tree().revision() != revision || session.options() != before->options))
      undo_->merged(std::move(*before), session.content());
    if (saved)
      undo_->saved();
  });
}

void MainForm::recordSortAfter() {
  if (const std::optional<TreeOrder> before = commands_.takeOrderBefore())
    undo_->sorted(*before);
}

void MainForm::run(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    ui_.showError(error.what());
  }
  refresh();
}

void MainForm::refresh() {
  binding_->refresh();
  binding_->refreshTooltips();
  refreshStatus();
  refreshFrames();
  // A film's texts can change without the tree announcing it (an apply).
  if (statsDialog_)
    statsDialog_->scheduleRefresh();
  updateTitle();
  watchCatalogFile();
}

void MainForm::updateTitle() {
  QString file = QFileInfo(fromUtf8(commands_.DataFileName())).fileName();
  QString title = qtext(captions::kMainWindow);
  if (!file.isEmpty())
    title += QStringLiteral(" — ") + file.replace(QLatin1Char('*'), QStringLiteral("[*]"));
  setWindowTitle(title + QStringLiteral("[*]"));
  setWindowModified(commands_.hasUnsavedChanges());
}

void MainForm::watchCatalogFile() {
  if (!commands_.DataFileName().empty())
    catalogWatch_->watch(QFileInfo(fromUtf8(commands_.DataFileName())).absoluteFilePath());
}

void MainForm::catalogFileTouched() {
  bool reloaded = false;
  run([this, &reloaded] { reloaded = commands_.reloadIfChangedOnDisk(); });
  if (reloaded) {
    undo_->forgetAll();
    emit catalogLoaded();
  }
}

void MainForm::refreshFrames() {
  QStringList paths;
  for (const std::string& p : commands_.formFilmFrames())
    paths.append(QString::fromStdString(p));
  frameStrip_->showFrames(paths, fromCp1251(commands_.form().file.Title));
  refreshPoster();
}

void MainForm::refreshPoster() {
  aboutPanel_->poster().showPoster(fromUtf8(commands_.formFilmPoster()));
}

void MainForm::ScreenBtnClick() {
  // Taking frames reads the film; a long one takes a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  run([this] { commands_.ScreenBtnClick(); });
  QApplication::restoreOverrideCursor();
}

void MainForm::refreshStatus() {
  statusLabel_->setText(fromUtf8(commands_.status()));
  statusLabel_->setToolTip(statusLabel_->text());
}

QString MainForm::statusText() const {
  return statusLabel_->text();
}

void MainForm::attachTreeView() {
  treeView_->setModel(model_);
  connect(treeView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MainForm::viewSelectionChanged);
}

void MainForm::IntInit(const std::string& path, const std::string& fallback) {
  // Before the window is first shown nobody looks at the tree: the view lays the loaded
  // catalog out once instead of following every film filed.
  const bool viewWaits = !isVisible();
  if (viewWaits)
    treeView_->setModel(nullptr);
  run([&] { commands_.IntInit(path, fallback); });
  if (viewWaits)
    attachTreeView();
  applyControl_->takeNormalPicture();
  rememberCatalog();
  emit catalogLoaded();
}

void MainForm::FileOpenBtnClick() {
  const std::uint64_t revision = commands_.tree().revision();
  run([this] { commands_.FileOpenBtnClick(); });
  // A catalog read anew leaves nothing to undo; a cancelled choice keeps the steps.
  if (commands_.tree().revision() != revision)
    undo_->forgetAll();
  afterCatalogLoaded();
}

bool MainForm::openCatalogAsking(const QString& path) {
  bool opened = false;
  run([this, &path, &opened] { opened = commands_.openCatalog(toUtf8(path)); });
  if (opened) {
    undo_->forgetAll();
    afterCatalogLoaded();
  }
  return opened;
}

void MainForm::afterCatalogLoaded() {
  applyControl_->takeNormalPicture();
  rememberCatalog();
  emit catalogLoaded();
}

void MainForm::rememberCatalog() {
  // A catalog not yet saved is no use in the list.
  const QString path = fromUtf8(commands_.DataFileName());
  if (QFileInfo(path).isFile())
    UserSettings::addRecentCatalog(path);
}

void MainForm::openCatalog(const QString& path) {
  ui_.answerNextFileDialog(path);
  FileOpenBtnClick();
  ui_.answerNextFileDialog({});
}

void MainForm::openVideo(const QString& path) {
  ui_.answerNextFileDialog(path);
  openVideoRecorded();
  ui_.answerNextFileDialog({});
}

void MainForm::ScanBtnClick() {
  QFileDialog chooser(this, QStringLiteral("Выберите папку или диск с фильмами"),
                      lastScanFolder_.isEmpty() ? QDir::homePath() : lastScanFolder_);
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
    return;
  scanFolder(chooser.selectedFiles().constFirst());
}

void MainForm::scanFolder(const QString& folder) {
  lastScanFolder_ = folder;
  // The films the scan files are those whose nodes were not there before it.
  std::unordered_set<const Node*> before;
  for (const Node* n = commands_.tree().first(); n; n = n->next())
    before.insert(n);
  ScanDialog dialog(commands_, ui_, this);
  dialog.startScan(lastScanFolder_);
  dialog.exec();
  std::vector<Node*> filed;
  for (Node* n = commands_.tree().first(); n; n = n->next()) {
    if (n->record() && !before.count(n))
      filed.push_back(n);
  }
  if (!filed.empty()) {
    const QString text =
        filed.size() == 1 ? QStringLiteral("добавление «") + fromCp1251(filed.front()->text()) +
                                QStringLiteral("»")
                          : QStringLiteral("добавление фильмов с диска «") +
                                fromCp1251(filed.front()->parent()->text()) + QStringLiteral("»");
    undo_->added(filed, text);
  }
  // The user wants to see what was added: the disc, open.
  if (!dialog.filedDisc().empty()) {
    if (Node* disc =
            commands_.tree().firstTopLevelWithFoldedText(UpperCaseRus(dialog.filedDisc()))) {
      commands_.tree().select(disc);
      treeView_->expand(model_->indexOf(disc));
    }
  }
  if (!dialog.filedSummary().isEmpty())
    commands_.showStatus(toUtf8(dialog.filedSummary()));
  refresh();
  update();
}

void MainForm::OptionsBtnClick() {
  const Options before = commands_.options();
  commands_.takeOrderBefore();
  undo_->beginStep();
  if (optionsForm_)
    optionsForm_->exec();
  undo_->optionsChanged(before, commands_.options());
  recordSortAfter();
  undo_->endStep();
  refresh();
  update();
}

void MainForm::FindBtnClick() {
  if (searchForm_)
    searchForm_->exec();
  refresh();
  update();
}

StatsDialog* MainForm::statsDialog() const {
  return statsDialog_.data();
}

void MainForm::StatsBtnClick() {
  if (!statsDialog_) {
    statsDialog_ = new StatsDialog(commands_.tree());
    ownWindow(*statsDialog_);
  }
  bringToFront(*statsDialog_);
}

DupesDialog* MainForm::dupesDialog() const {
  return dupesDialog_.data();
}

void MainForm::DupesBtnClick() {
  if (!dupesDialog_) {
    dupesDialog_ = new DupesDialog(commands_.tree(), [this](Node* film) {
      run([this, film] { commands_.tree().select(film); });
    });
    ownWindow(*dupesDialog_);
  }
  bringToFront(*dupesDialog_);
}

void MainForm::ownWindow(QDialog& dialog) {
  // A window of its own, not one kept above the main window: the user puts it behind or
  // beside as they like. It has no parent, so closeEvent and the destructor close it.
  dialog.setWindowFlags(Qt::Window);
  dialog.setAttribute(Qt::WA_DeleteOnClose);
  dialog.setModal(false);
  keepOnScreen(dialog);
}

void MainForm::bringToFront(QDialog& dialog) {
  // One window each; a second click brings it to the front.
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

void MainForm::closeOwnWindows() {
  delete statsDialog_.data();
  delete dupesDialog_.data();
}

void MainForm::viewSelectionChanged() {
  // Selection changes that the view makes while the tree changes (a removed row) or while
  // it follows the tree are not the user's.
  if (syncingSelection_ || model_->isChanging())
    return;
  const QModelIndexList rows = treeView_->selectionModel()->selectedRows();
  Node* node = rows.isEmpty() ? nullptr : CatalogModel::nodeAt(rows.constFirst());
  if (node == commands_.tree().selected())
    return;
  run([this, node] { commands_.tree().select(node); });
}

void MainForm::treeSelectionChanged(const QModelIndex& index) {
  syncingSelection_ = true;
  treeView_->showSelected(index);
  syncingSelection_ = false;
}

void MainForm::openDropped(const DropTarget& target) {
  switch (target.kind) {
    case DropTarget::Kind::Catalog:
      openCatalog(target.path);
      break;
    case DropTarget::Kind::Folder:
      scanFolder(target.path);
      break;
    case DropTarget::Kind::Video:
      openVideo(target.path);
      break;
    case DropTarget::Kind::None:
      break;
  }
}

void MainForm::closeEvent(QCloseEvent* event) {
  bool mayClose = false;
  run([this, &mayClose] { mayClose = commands_.FormClose(); });
  if (mayClose) {
    closeOwnWindows();
    event->accept();
  } else {
    event->ignore();
  }
}

void MainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!placed_) {
    placed_ = true;
    // Where the user left it; the first time, in the centre of the desktop.
    if (!restoreGeometry(UserSettings::windowGeometry())) {
      if (const QScreen* shown = screen()) {
        const QRect desktop = shown->availableGeometry();
        move(desktop.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
      }
    }
    // The keyboard starts in the catalog: arrows walk it, Del deletes, Tab goes to the fields.
    treeView_->setFocus();
    if (QWindow* window = windowHandle()) {
      connect(window, &QWindow::screenChanged, this, [this] { fitOnScreen(*this, naturalSize_); });
    }
  }
  fitOnScreen(*this, naturalSize_);
}

void MainForm::hideEvent(QHideEvent* event) {
  // A close or hide by the program; a minimise is a spontaneous hide on some desktops.
  if (!event->spontaneous())
    UserSettings::setWindowGeometry(saveGeometry());
  QMainWindow::hideEvent(event);
}

}  // namespace kestrova

#include "moc_main_form.cpp"

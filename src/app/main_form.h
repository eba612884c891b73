#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <string>

#include "catalog/film_fields.h"
#include "commands/main_commands.h"

class QPushButton;
class QDialog;
class QStatusBar;
class QTabWidget;
class QToolBar;

namespace kestrova {

class AboutPanel;
class ApplyControl;
class CatalogFileWatch;
class CatalogModel;
class CatalogUndo;
class CollectionPane;
class CatalogView;
class DupesDialog;
struct DropTarget;
class FormBinding;
class FrameStrip;
class OptionsForm;
class QtUserInterface;
class SearchForm;
class StatsDialog;

// The main window: shows the commands' state (the tree, the form, the status text) and
// forwards every click to them. It decides nothing itself.
class MainForm : public QMainWindow {
  Q_OBJECT

 public:
  MainForm(MainCommands& commands, QtUserInterface& ui, QWidget* parent = nullptr);
  ~MainForm() override;

  // The two dialogs that the toolbar and the command row show.
  void setDialogs(SearchForm* searchForm, OptionsForm* optionsForm);

  // The catalog initialisation at start-up; `fallback` is opened when `path` is no catalog.
  void IntInit(const std::string& path, const std::string& fallback = {});

  // Opens another catalog, asking first when this one has unsaved changes (the open
  // button, a catalog dropped on the window). true when it was opened.
  bool openCatalogAsking(const QString& path);

  CatalogModel& model() { return *model_; }
  // The statistics window while it is open, else nullptr.
  StatsDialog* statsDialog() const;
  // The duplicates window while it is open, else nullptr.
  DupesDialog* dupesDialog() const;
  CatalogView& treeView() { return *treeView_; }
  // The filter, the tree and the list of films.
  CollectionPane& collection() { return *collection_; }
  CatalogUndo& undo() { return *undo_; }
  FrameStrip& frameStrip() { return *frameStrip_; }
  // The film's texts: the file's, and what is known about the film ("О фильме").
  QTabWidget& filmTabs() { return *filmTabs_; }
  AboutPanel& aboutPanel() { return *aboutPanel_; }
  QString statusText() const;

  // Opens `path` as "Открыть файл данных" does with it chosen (a recent or dropped catalog).
  void openCatalog(const QString& path);
  // Probes `path` as "Открыть AVI" does with it chosen (a dropped file).
  void openVideo(const QString& path);
  // "Добавить диск целиком" on `folder`, without asking for one.
  void scanFolder(const QString& folder);

 signals:
  // A catalog was loaded: its options may differ from those shown.
  void catalogLoaded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The constructor's steps, in their order.
  QToolBar* createToolBar();
  QWidget* createCentral();
  QStatusBar* createStatusBar();
  void bindForm();
  void watchCatalogChanges();
  void receiveDrops();
  void takeNaturalSize();

  QWidget* createTreePane();
  QWidget* createDiscPane();
  QWidget* createFilePane();
  QWidget* createCommandRow();
  QToolButton* toolButton(const char* name, const QString& picture);
  QPushButton* commandButton(const char* name);

  // Runs a command; an unexpected error ends it with the error box, and the widgets are
  // brought up to date afterwards.
  void run(const std::function<void()>& command);
  void createShortcuts();
  void rememberCatalog();
  void findNext();
  void applyFromField();
  void attachTreeView();
  void refresh();
  void refreshStatus();
  void refreshFrames();
  void refreshPoster();
  void viewSelectionChanged();
  void treeSelectionChanged(const QModelIndex& index);

  void FileOpenBtnClick();
  void afterCatalogLoaded();
  void updateTitle();
  void watchCatalogFile();
  void catalogFileTouched();
  void openDropped(const DropTarget& target);
  void ScanBtnClick();
  void OptionsBtnClick();
  void FindBtnClick();
  void ScreenBtnClick();
  void StatsBtnClick();
  void DupesBtnClick();
  void ownWindow(QDialog& dialog);
  void bringToFront(QDialog& dialog);
  void closeOwnWindows();

  // The commands that change the catalog, each recorded as a step to undo.
  void addFilm();
  void deleteSelected();
  void applyChanges();
  void openVideoRecorded();
  void recordSortAfter();
  void saveRecorded();

  MainCommands& commands_;
  QtUserInterface& ui_;
  SearchForm* searchForm_ = nullptr;
  OptionsForm* optionsForm_ = nullptr;
  CatalogModel* model_ = nullptr;
  CatalogView* treeView_ = nullptr;
  FormBinding* binding_ = nullptr;
  ApplyControl* applyControl_ = nullptr;
  FrameStrip* frameStrip_ = nullptr;
  QTabWidget* filmTabs_ = nullptr;
  AboutPanel* aboutPanel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QWidget* treePane_ = nullptr;
  QPointer<StatsDialog> statsDialog_;
  QPointer<DupesDialog> dupesDialog_;
  CollectionPane* collection_ = nullptr;
  CatalogUndo* undo_ = nullptr;

  QLineEdit* cdNameEdit_ = nullptr;
  QComboBox* typeCombo_ = nullptr;
  QComboBox* qualityCombo_ = nullptr;
  std::array<QLineEdit*, kFileTextCount> fileEdits_{};

  QString lastScanFolder_;
  CatalogFileWatch* catalogWatch_ = nullptr;
  bool syncingSelection_ = false;
  QSize naturalSize_;
  bool placed_ = false;
};

}  // namespace kestrova

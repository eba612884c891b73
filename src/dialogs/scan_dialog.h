#pragma once

#include <QDialog>
#include <atomic>
#include <memory>

#include "scan/scan_review.h"
#include "scan_worker.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStackedWidget;
class QTableView;
class QThread;

namespace kestrova {

class MainCommands;
class ReviewModel;
class UserInterface;

// "Добавить диск целиком": scans a folder off the user-interface thread with a progress bar
// and a cancel button, then shows the review (one row per film, the disc fields
// proposed) and files the checked films by the rules of "Добавить". With "Сохранить
// кадры" checked, the frames of the films it added are then taken off the user-interface
// thread too, with the same progress bar and cancel button. The catalog is only read and
// changed here, on the user-interface thread.
class ScanDialog : public QDialog {
  Q_OBJECT

 public:
  ScanDialog(MainCommands& commands, UserInterface& ui, QWidget* parent = nullptr);
  ~ScanDialog() override;

  // Starts scanning; the progress page shows until the review is ready.
  void startScan(const QString& folder);

  // What the add did, in one line ("Добавлено фильмов: 3"); empty until then.
  QString filedSummary() const { return filedSummary_; }
  // The disc the add filed films under (Windows-1251), or empty when it filed none.
  const std::string& filedDisc() const { return filedDisc_; }

  // The review's table model once the scan is done, or nullptr.
  ReviewModel* reviewModel() const { return model_; }

 public slots:
  void reject() override;

 private:
  QWidget* createProgressPage();
  QWidget* createReviewPage();
  void showProgress(qulonglong found, qulonglong probed);
  void scanFinished(const kestrova::ScanResultPtr& result);
  void scanFailed(const QString& message);
  void showReview(const ScanResult& result);
  void updateSummary();
  void fitColumns();
  bool discFieldsFilled() const;
  void refreshError();
  void addChecked();
  void startFrames(std::vector<FramesJob> jobs, bool takeFrames);
  void showFramesProgress(qulonglong done, qulonglong total);
  void framesFinished(const kestrova::FramesRunReportPtr& report);
  void showFiled(const std::vector<std::string>& lines);
  void stopWorker();

  MainCommands& commands_;
  UserInterface& ui_;
  QStackedWidget* pages_ = nullptr;

  QLabel* folderLabel_ = nullptr;
  QLabel* progressLabel_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QPushButton* cancelButton_ = nullptr;

  QLineEdit* discNameEdit_ = nullptr;
  QComboBox* typeCombo_ = nullptr;
  QComboBox* qualityCombo_ = nullptr;
  QTableView* table_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QCheckBox* framesBox_ = nullptr;
  QPushButton* addButton_ = nullptr;

  QThread* thread_ = nullptr;
  std::shared_ptr<std::atomic<bool>> cancel_;
  std::unique_ptr<ScanReview> review_;
  ReviewModel* model_ = nullptr;
  QString filedSummary_;
  std::string filedDisc_;
  // What the add did, kept while the frames of its films are taken.
  std::vector<std::string> filedLines_;
  std::vector<std::string> posterLines_;
  bool takingFrames_ = false;
  QSortFilterProxyModel* proxy_ = nullptr;
};

}  // namespace kestrova

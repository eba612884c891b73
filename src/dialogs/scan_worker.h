#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <string>

#include "scan/scan_engine.h"
#include "scan/scan_frames.h"

namespace kestrova {

using ScanResultPtr = std::shared_ptr<const ScanResult>;
using FramesRunReportPtr = std::shared_ptr<const FramesRunReport>;

// Runs the scan engine on its own thread and reports by signals, which reach the dialog
// queued on the user-interface thread. It never sees the catalog.
class ScanWorker : public QObject {
  Q_OBJECT

 public:
  ScanWorker(std::string folder, char decimalSeparator,
             std::shared_ptr<const std::atomic<bool>> cancel);

 public slots:
  void run();

 signals:
  void progress(qulonglong found, qulonglong probed);
  void finished(kestrova::ScanResultPtr result);
  void failed(const QString& message);

 private:
  std::string folder_;
  char decimalSeparator_;
  std::shared_ptr<const std::atomic<bool>> cancel_;
};

// Takes the frames of the films a whole-disc add filed, on its own thread and a few more
// (takeFramesOf), and reports by signals like ScanWorker. It gets copies of the films'
// texts: it never sees the catalog either.
class FramesWorker : public QObject {
  Q_OBJECT

 public:
  // Without `takeFrames` it keeps the films' posters alone.
  FramesWorker(std::string catalogPath, std::vector<FramesJob> jobs, bool takeFrames,
               std::shared_ptr<const std::atomic<bool>> cancel);

 public slots:
  void run();

 signals:
  void progress(qulonglong done, qulonglong total);
  // Before finished: what became of the posters beside the films, lines for the user.
  void postersKept(const QStringList& lines);
  void finished(kestrova::FramesRunReportPtr report);

 private:
  std::string catalogPath_;
  std::vector<FramesJob> jobs_;
  bool takeFrames_;
  std::shared_ptr<const std::atomic<bool>> cancel_;
};

}  // namespace kestrova

Q_DECLARE_METATYPE(kestrova::ScanResultPtr)
Q_DECLARE_METATYPE(kestrova::FramesRunReportPtr)

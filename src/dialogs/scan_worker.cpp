#include "scan_worker.h"

#include <chrono>
#include <exception>

#include "app/qt_text.h"
#include "scan/scan_posters.h"

namespace kestrova {

ScanWorker::ScanWorker(std::string folder, char decimalSeparator,
                       std::shared_ptr<const std::atomic<bool>> cancel)
    : folder_(std::move(folder)), decimalSeparator_(decimalSeparator), cancel_(std::move(cancel)) {}

void ScanWorker::run() {
  ScanOptions options;
  options.decimalSeparator = decimalSeparator_;
  options.cancel = cancel_.get();
  // Often enough for a smooth bar, rarely enough not to flood the event loop.
  options.progressInterval = std::chrono::milliseconds(50);
  options.onProgress = [this](const ScanProgress& p) { emit progress(p.found, p.probed); };
  try {
    emit finished(std::make_shared<const ScanResult>(scanFolder(folder_, options)));
  } catch (const std::exception& e) {
    emit failed(fromUtf8(e.what()));
  }
}

FramesWorker::FramesWorker(std::string catalogPath, std::vector<FramesJob> jobs, bool takeFrames,
                           std::shared_ptr<const std::atomic<bool>> cancel)
    : catalogPath_(std::move(catalogPath)),
      jobs_(std::move(jobs)),
      takeFrames_(takeFrames),
      cancel_(std::move(cancel)) {}

void FramesWorker::run() {
  FramesRunOptions options;
  options.cancel = cancel_.get();
  options.progressInterval = std::chrono::milliseconds(50);
  options.onProgress = [this](const FramesProgress& p) { emit progress(p.done, p.total); };
  // takeFramesOf reports every film's failure in its report; only the system (threads,
  // memory) can fail it as a whole.
  try {
    FramesRunReport frames;
    if (takeFrames_)
      frames = takeFramesOf(catalogPath_, jobs_, options);
    // One picture a film, and only for films that have one: kept after the frames.
    if (!cancel_->load()) {
      QStringList lines;
      for (const std::string& line : describePosters(keepPostersOf(catalogPath_, jobs_)))
        lines << fromUtf8(line);
      emit postersKept(lines);
    }
    emit finished(std::make_shared<const FramesRunReport>(std::move(frames)));
  } catch (const std::exception& e) {
    FramesRunReport failed;
    failed.failures.push_back(e.what());
    failed.cancelled = true;
    emit finished(std::make_shared<const FramesRunReport>(std::move(failed)));
  }
}

}  // namespace kestrova

#include "moc_scan_worker.cpp"

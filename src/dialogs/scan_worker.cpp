#include "scan_worker.h"

#include <chrono>
#include <exception>

#include "app/qt_text.h"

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

}  // namespace kestrova

#include "moc_scan_worker.cpp"

#include "scan/scan_engine.h"

#include <utility>

namespace kestrova {
namespace {

// Passes progress on no more often than the interval; `flush` always passes.
class ProgressGate {
 public:
  explicit ProgressGate(const ScanOptions& o) : options_(o) {}

  void report(const ScanProgress& p, bool flush = false) {
    if (!options_.onProgress)
      return;
    const auto now = std::chrono::steady_clock::now();
    if (!flush && options_.progressInterval.count() > 0 && started_ &&
        now - last_ < options_.progressInterval) {
      return;
    }
    started_ = true;
    last_ = now;
    options_.onProgress(p);
  }

 private:
  const ScanOptions& options_;
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

bool cancelled(const std::atomic<bool>* cancel) {
  return cancel && cancel->load(std::memory_order_relaxed);
}

}  // namespace

ScanResult scanFolder(const std::string& root, const ScanOptions& options) {
  ProgressGate gate(options);
  FoundFiles found = findAviFiles(root, options.cancel, [&](std::size_t n) {
    gate.report({n, 0});
  });
  ScanResult result;
  result.root = std::move(found.root);
  result.problems = std::move(found.problems);
  result.cancelled = found.cancelled;
  if (result.cancelled)
    return result;

  const std::size_t total = found.files.size();
  gate.report({total, 0}, true);
  result.candidates.reserve(total);
  for (FoundFile& file : found.files) {
    if (cancelled(options.cancel)) {
      result.cancelled = true;
      return result;
    }
    ScanCandidate c;
    c.path = std::move(file.path);
    c.size = file.size;
    c.probe = probeAviFile(c.path, options.decimalSeparator);
    if (!c.probe.ok())
      c.failure = probeFailureMessage(c.probe, c.path);
    result.totalBytes += c.size;
    result.candidates.push_back(std::move(c));
    const std::size_t done = result.candidates.size();
    gate.report({total, done}, done == total);
  }
  return result;
}

}  // namespace kestrova

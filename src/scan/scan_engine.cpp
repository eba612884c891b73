/*
 * Scans a folder in two phases: findFilms lists the films on the calling thread, then several
 * threads probe them. The workers share an atomic counter that hands out indices, and a mutex that
 * guards the done count, the progress calls and the first exception. Results are gathered after
 * all the threads have joined, in the order findFilms gave.
 */
#include "scan/scan_engine.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "scan/progress_gate.h"

namespace kestrova {
namespace {

bool cancelled(const std::atomic<bool>* cancel) {
  return cancel && cancel->load(std::memory_order_relaxed);
}

// With 0 requested, an unknown core count (reported as 0) gives 2 threads and eight cores give 4,
// but three files get at most 3. The result is at least 1.
unsigned probeThreads(const ScanOptions& options, std::size_t files) {
  // Each probe is a handful of system calls; a few threads keep the disc and the cores
  // busy while one of them waits.
  unsigned n = options.probeThreads;
  if (n == 0)
    n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
  return static_cast<unsigned>(std::min<std::size_t>(n, std::max<std::size_t>(files, 1)));
}

}  // namespace

ScanResult scanFolder(const std::string& root, const ScanOptions& options) {
  ProgressGate<ScanProgress> gate(options.onProgress, options.progressInterval);
  FoundFiles found = findFilms(root, options.cancel, [&](std::size_t n) { gate.report({n, 0}); });
  ScanResult result;
  result.root = std::move(found.root);
  result.problems = std::move(found.problems);
  result.cancelled = found.cancelled;
  if (result.cancelled)
    return result;

  const std::size_t total = found.files.size();
  gate.report({total, 0}, true);
  std::vector<ScanCandidate> candidates(total);
  // Each thread writes its own elements without a lock. That needs char: neighbouring vector<bool>
  // elements share storage and would race.
  std::vector<char> probed(total, 0);
  std::atomic<std::size_t> next{0};
  std::size_t done = 0;
  std::mutex progressMutex;
  std::exception_ptr failure;

  auto work = [&] {
    try {
      for (;;) {
        if (cancelled(options.cancel))
          return;
        const std::size_t i = next.fetch_add(1);
        if (i >= total)
          return;
        ScanCandidate& c = candidates[i];
        c.path = std::move(found.files[i].path);
        c.size = found.files[i].size;
        c.probe = probeFilm(c.path, options.decimalSeparator);
        if (c.probe.ok())
          c.size = c.probe.sizeBytes;  // a DVD-Video folder's size is its film's VOB files
        if (!c.probe.ok())
          c.failure = probeFailureMessage(c.probe, c.path);
        probed[i] = 1;
        const std::lock_guard lock(progressMutex);
        ++done;
        gate.report({total, done}, done == total);
      }
    } catch (...) {
      // An exception leaving a thread would end the process, so the first is kept and rethrown
      // after the join; other workers carry on.
      const std::lock_guard lock(progressMutex);
      if (!failure)
        failure = std::current_exception();
    }
  };
  std::vector<std::jthread> helpers;
  // Starts at 1 because the calling thread works too.
  for (unsigned t = 1; t < probeThreads(options, total); ++t)
    helpers.emplace_back(work);
  work();
  helpers.clear();  // joins
  if (failure)
    std::rethrow_exception(failure);

  // A cancel that comes after the last probe does not make the result incomplete.
  result.cancelled = done < total;
  for (std::size_t i = 0; i < total; ++i) {
    if (!probed[i])
      continue;
    // A film whose probe failed still counts, with the size found on disk.
    result.totalBytes += candidates[i].size;
    result.candidates.push_back(std::move(candidates[i]));
  }
  return result;
}

}  // namespace kestrova

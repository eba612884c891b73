#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "probe/film_probe.h"
#include "scan/avi_finder.h"

namespace kestrova {

// One film found on the disc (a file or a DVD-Video folder), with what the probe made of it.
struct ScanCandidate {
  std::string path;        // UTF-8
  std::uint64_t size = 0;  // bytes on disk
  ProbeResult probe;
  std::string failure;  // UTF-8, the probe's message when it failed; empty otherwise
};

struct ScanProgress {
  std::size_t found = 0;   // films found so far
  std::size_t probed = 0;  // of those, probed so far (0 while the folders are walked)
};

struct ScanOptions {
  char decimalSeparator = '.';
  const std::atomic<bool>* cancel = nullptr;  // polled between files
  // Runs on one of the scanning threads, one call at a time. With a non-zero interval,
  // calls closer together than it are dropped, except the last of each phase.
  std::function<void(const ScanProgress&)> onProgress;
  std::chrono::milliseconds progressInterval{0};
  // Threads that probe the files found; 0 chooses by the number of cores.
  unsigned probeThreads = 0;
};

struct ScanResult {
  std::string root;                       // the folder walked, links resolved (UTF-8)
  std::vector<ScanCandidate> candidates;  // path order
  std::vector<ScanProblem> problems;
  std::uint64_t totalBytes = 0;  // of every candidate, read or not
  bool cancelled = false;        // the lists are then incomplete
};

// Finds every film under `root` (files and DVD-Video folders) and probes each (on a few threads).
// Touches no catalog, so it may run on any thread; what the catalog already holds is the review's
// business, on the caller's thread. Throws ScanError when `root` itself cannot be walked.
ScanResult scanFolder(const std::string& root, const ScanOptions& options = {});

}  // namespace kestrova

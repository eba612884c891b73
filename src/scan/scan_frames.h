#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "catalog/avi_info_data.h"
#include "scan/batch_filing.h"
#include "scan/scan_review.h"

namespace kestrova {

// The frames of the films a whole-disc add filed ("Сохранить кадры", kestrova-cli scan
// --frames): taken after the filing, since a film's frames are named by its texts as
// filed (a title edited in the review, texts cut to their limit).

// One film to take frames of: its file (UTF-8) and its texts as filed.
struct FramesJob {
  std::string path;
  FileTexts film;
};

// The films the filing added, in row order. Call it right after fileReview, while the
// nodes it filed are alive.
std::vector<FramesJob> framesJobsOf(const ScanReview& review, const FilingReport& report);

struct FramesProgress {
  std::size_t done = 0;   // films whose frames were taken or failed
  std::size_t total = 0;  // films to take frames of
};

struct FramesRunOptions {
  const std::atomic<bool>* cancel = nullptr;  // polled between films
  // Runs on one of the threads, one call at a time; calls closer together than a non-zero
  // interval are dropped, except the last.
  std::function<void(const FramesProgress&)> onProgress;
  std::chrono::milliseconds progressInterval{0};
  // Threads that decode; 0 chooses by the number of cores.
  unsigned threads = 0;
};

struct FramesRunReport {
  std::size_t taken = 0;              // films whose frames were kept
  std::vector<std::string> failures;  // UTF-8, "file: reason" for each film without frames
  bool cancelled = false;             // some films were not tried
};

// Takes and keeps the frames of each job beside the catalog at `catalogPath`, on a few
// threads. Each film's frames are written under the catalog's lock, taken for that film
// alone: the decoding, which is the long part, keeps no other writer waiting.
FramesRunReport takeFramesOf(const std::string& catalogPath, const std::vector<FramesJob>& jobs,
                             const FramesRunOptions& options = {});

// The report as lines for the user (UTF-8): how many films got frames, then each failure.
std::vector<std::string> describeFrames(const FramesRunReport& report);

}  // namespace kestrova

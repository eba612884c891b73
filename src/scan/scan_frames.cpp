/*
 * Takes frames for the films a filing run added and words the outcome. framesJobsOf picks the jobs
 * out of the filing report, takeFramesOf shares them among a few threads, and describeFrames turns
 * its report into lines. The workers claim jobs through an atomic index and store results by job,
 * so failures come out in job order whichever thread finishes first.
 */
#include "scan/scan_frames.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

#include "scan/progress_gate.h"
#include "session/kept_frames.h"

namespace kestrova {

// Follows the report's film pointers and uses its row numbers as indices into the review, so call
// it with the same review, while the filed nodes still exist.
std::vector<FramesJob> framesJobsOf(const ScanReview& review, const FilingReport& report) {
  std::vector<FramesJob> jobs;
  for (const FilingReport::Row& row : report.rows) {
    if (row.result.outcome != AddResult::Outcome::Added || !row.result.film ||
        !row.result.film->record()) {
      continue;
    }
    jobs.push_back({review.rows()[row.row].path, fileTextsOf(*row.result.film->record())});
  }
  return jobs;
}

FramesRunReport takeFramesOf(const std::string& catalogPath, const std::vector<FramesJob>& jobs,
                             const FramesRunOptions& options) {
  const std::size_t total = jobs.size();
  ProgressGate<FramesProgress> gate(options.onProgress, options.progressInterval);
  // Announces the total before any job starts.
  gate.report({0, total}, true);
  std::vector<std::string> problems(total);
  // One char per job, so that threads can mark different jobs without a lock, which vector<bool>
  // would not allow.
  std::vector<char> tried(total, 0);
  std::atomic<std::size_t> next{0};
  std::size_t done = 0;
  std::mutex progressMutex;

  // takeAndKeepFrames reports every failure as a value, so no exception crosses a thread.
  auto work = [&] {
    for (;;) {
      if (options.cancel && options.cancel->load(std::memory_order_relaxed))
        return;
      const std::size_t i = next.fetch_add(1);
      if (i >= total)
        return;
      const FramesTaken taken = takeAndKeepFrames(catalogPath, jobs[i].path, jobs[i].film);
      problems[i] = taken.problem;
      tried[i] = 1;
      // The lock covers both the count and the report, as ProgressGate needs its calls serialised
      // and the counts should arrive in rising order.
      const std::lock_guard lock(progressMutex);
      ++done;
      gate.report({done, total}, done == total);
    }
  };
  // Decoding keeps a core busy; one thread per core, a few at most.
  unsigned threads = options.threads;
  // An unknown core count, reported as 0, gives one thread.
  if (threads == 0)
    threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(total, 1)));
  {
    // The block's end joins the helpers, so the results below are read only once nobody writes
    // them.
    std::vector<std::jthread> helpers;
    for (unsigned t = 1; t < threads; ++t)
      helpers.emplace_back(work);
    work();
  }

  FramesRunReport report;
  for (std::size_t i = 0; i < total; ++i) {
    // A job nobody tried means the run was cancelled; it counts neither as taken nor as failed.
    if (!tried[i]) {
      report.cancelled = true;
    } else if (problems[i].empty()) {
      ++report.taken;
    } else {
      report.failures.push_back(std::filesystem::path(jobs[i].path).filename().string() + ": " +
                                problems[i]);
    }
  }
  return report;
}

// A cancelled run with 6 taken and 1 failed gives three lines: the first ends in "6 (прервано)",
// then come the failure count and the failure itself.
std::vector<std::string> describeFrames(const FramesRunReport& report) {
  std::vector<std::string> lines{"Сняты кадры фильмов: " + std::to_string(report.taken)};
  if (report.cancelled)
    lines.back() += " (прервано)";
  if (!report.failures.empty()) {
    lines.push_back("Кадры не сняты: " + std::to_string(report.failures.size()));
    lines.insert(lines.end(), report.failures.begin(), report.failures.end());
  }
  return lines;
}

}  // namespace kestrova

/*
 * Goes through the filed films one at a time, keeps the poster of each that has one, and turns the
 * counts and failures into lines for the user.
 */
#include "scan/scan_posters.h"

#include <filesystem>

#include "session/kept_poster.h"

namespace kestrova {

PostersReport keepPostersOf(const std::string& catalogPath, const std::vector<FramesJob>& jobs) {
  PostersReport report;
  for (const FramesJob& job : jobs) {
    const PosterKept r = keepFilmPoster(catalogPath, job.path, job.film);
    // A film neither kept nor found adds nothing to the report; a failure on one film does not
    // stop the next.
    if (r.kept())
      ++report.kept;
    else if (r.found)
      report.failures.push_back(std::filesystem::path(job.path).filename().string() + ": " +
                                std::filesystem::path(r.picture).filename().string() + " — " +
                                r.problem);
  }
  return report;
}

std::vector<std::string> describePosters(const PostersReport& report) {
  std::vector<std::string> lines;
  if (report.kept == 0 && report.failures.empty())
    return lines;
  // Shown with 0 when posters only failed.
  lines.push_back("Сохранены постеры фильмов: " + std::to_string(report.kept));
  if (!report.failures.empty()) {
    lines.push_back("Постеры не сохранены: " + std::to_string(report.failures.size()));
    lines.insert(lines.end(), report.failures.begin(), report.failures.end());
  }
  return lines;
}

}  // namespace kestrova

#pragma once

#include <string>
#include <vector>

#include "scan/scan_frames.h"

namespace kestrova {

// The posters of the films a filing added, each from the picture beside its file
// (session/kept_poster.h). Cheap next to frames: one picture a film, and only for films
// that have one, so they are kept one after another, whether frames are taken or not.

struct PostersReport {
  std::size_t kept = 0;
  std::vector<std::string> failures;  // UTF-8, "film: picture — reason" for each poster not kept
};

// Keeps the poster of each job's film that has one beside its file, the catalog's lock
// taken for each poster alone (the caller does not hold it).
PostersReport keepPostersOf(const std::string& catalogPath, const std::vector<FramesJob>& jobs);

// The report as lines for the user (UTF-8): how many posters were kept, then each
// failure; no line at all when no film had a poster beside it.
std::vector<std::string> describePosters(const PostersReport& report);

}  // namespace kestrova

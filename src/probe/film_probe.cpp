#include "probe/film_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "probe/disc_layouts.h"
#include "probe/film_formats.h"
#include "probe/media_probe.h"
#include "probe/media_worker.h"
#include "probe/open_problem.h"
#include "probe/probe_title.h"
#include "store/catalog_paths.h"

namespace kestrova {
namespace {

// "RIFF", a size, "AVI ": the start of every AVI file, whatever its name.
bool startsAsAvi(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return false;
  std::array<char, 12> head{};
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool read = regular && ::pread(fd, head.data(), head.size(), 0) == 12;
  ::close(fd);
  return read && std::memcmp(head.data(), "RIFF", 4) == 0 &&
         std::memcmp(head.data() + 8, "AVI ", 4) == 0;
}

}  // namespace

ProbeResult notAFilm(std::string reason) {
  ProbeResult r;
  r.status = ProbeResult::Status::NotAFilm;
  r.reason = std::move(reason);
  return r;
}

ProbeResult filmOfMediaRead(const MediaRead& media, std::string title, char decimalSeparator) {
  if (!media.ok())
    return notAFilm(media.problem);
  return filmFromMediaFacts(media.facts, std::move(title), decimalSeparator);
}

ProbeResult probeFilm(const std::string& path, char decimalSeparator) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    if (const auto disc = discFolderOf(path))
      return disc->layout->probe(disc->path, decimalSeparator);
    return notAFilm("это папка без DVD-Video");
  }
  // A dialog of files picks a disc by the file that stands for its folder (VIDEO_TS.IFO).
  if (exists && S_ISREG(st.st_mode)) {
    if (const DiscLayout* layout = discLayoutOfStandIn(fileNameOf(path)))
      return layout->probe(folderOf(path), decimalSeparator);
  }
  if (hasExtension(path, "avi") || startsAsAvi(path)) {
    ProbeResult r = probeAviFile(path, decimalSeparator);
    if (r.ok())
      r.sizeBytes = static_cast<std::uint64_t>(st.st_size);
    else if (r.status == ProbeResult::Status::Unreadable)
      r.reason = unreadableAviReason(path);
    return r;
  }
  return filmOfMediaRead(threadMediaWorker().readFacts(path), titleFromPath(path),
                         decimalSeparator);
}

}  // namespace kestrova

#include "probe/film_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "catalog/film_fields.h"
#include "probe/disc_layouts.h"
#include "probe/film_formats.h"
#include "probe/film_year.h"
#include "probe/media_probe.h"
#include "probe/media_worker.h"
#include "probe/movie_nfo.h"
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

// The name a film's year may stand in (UTF-8): a file's without its extension, a disc's
// folder's (the one holding VIDEO_TS) whole.
std::string nameOfFilm(std::string path, bool discFolder) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  std::string name = fileNameOf(discFolder ? folderOf(path) : path);
  if (const auto dot = name.rfind('.'); !discFolder && dot != std::string::npos)
    name.resize(dot);
  return name;
}

// What is known about the film besides its header, each field from the first source that
// has it: a movie NFO beside it, the container's tags (already in `r.about`), the year in
// its name.
ProbeResult withWhatIsKnown(ProbeResult r, const std::string& path, bool discFolder) {
  if (!r.ok())
    return r;
  const int latestYear = latestFilmYear();
  AboutTexts known;
  if (auto nfo = movieNfoOf(path, discFolder, latestYear)) {
    known = std::move(nfo->about);
    r.nfoTitle = std::move(nfo->title);
  }
  for (const FilmField* f : kAboutTextFields) {
    if ((known.*f->aboutText).empty())
      known.*f->aboutText = std::move(r.about.*f->aboutText);
  }
  if (known.Year.empty())
    known.Year = yearInName(nameOfFilm(path, discFolder), latestYear);
  r.about = std::move(known);
  return r;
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
      return withWhatIsKnown(disc->layout->probe(disc->path, decimalSeparator), disc->path, true);
    return notAFilm("это папка без DVD-Video");
  }
  // A dialog of files picks a disc by the file that stands for its folder (VIDEO_TS.IFO).
  if (exists && S_ISREG(st.st_mode)) {
    if (const DiscLayout* layout = discLayoutOfStandIn(fileNameOf(path))) {
      const std::string disc = folderOf(path);
      return withWhatIsKnown(layout->probe(disc, decimalSeparator), disc, true);
    }
  }
  if (hasExtension(path, "avi") || startsAsAvi(path)) {
    ProbeResult r = probeAviFile(path, decimalSeparator);
    if (r.ok())
      r.sizeBytes = static_cast<std::uint64_t>(st.st_size);
    else if (r.status == ProbeResult::Status::Unreadable)
      r.reason = unreadableAviReason(path);
    // The AVI header code reads no tags, and the media worker is not asked for them: it
    // would cost a scan of AVI files a second reading of every header.
    return withWhatIsKnown(std::move(r), path, false);
  }
  return withWhatIsKnown(
      filmOfMediaRead(threadMediaWorker().readFacts(path), titleFromPath(path), decimalSeparator),
      path, false);
}

}  // namespace kestrova

#pragma once

#include <cstdint>
#include <string>

#include "catalog/avi_info_data.h"

namespace kestrova {

// What probing one film (an AVI file, another container, a DVD-Video folder) gave.
struct ProbeResult {
  enum class Status {
    Ok,
    Unreadable,        // frame time 0: missing, empty, short or unreadable AVI file
    DivisionByZero,    // "Floating point division by zero"
    InvalidOperation,  // "Invalid floating point operation" (0 / 0)
    NotAFilm,          // not an AVI file and no film the media reader accepts; see `reason`
  };
  Status status = Status::Unreadable;
  FileTexts texts;   // Windows-1251; the file texts not yet cut to 24 bytes
  AboutTexts about;  // Windows-1251; what the files beside the film and its tags tell
  // The title a movie NFO beside the film gives (Windows-1251); empty when none does. Adding
  // and scanning file the film under it; the probe shows texts.Title all the same.
  std::string nfoTitle;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FrameCount = 0;
  bool selectsDvd = false;      // the size rounds to more than 702 MB
  std::string container;        // "AVI", "Matroska", "DVD-Video"…; empty when not read
  std::uint64_t sizeBytes = 0;  // on disk; for a DVD title, its VOB files together
  double durationSeconds = 0;   // the duration the Duration text shows
  std::string reason;           // UTF-8, why a file is NotAFilm or Unreadable (may be empty)

  bool ok() const { return status == Status::Ok; }
};

// Reads the header values of the AVI file at `path` (UTF-8 path) and formats the
// texts, with `decimalSeparator` in the numbers.
ProbeResult probeAviFile(const std::string& path, char decimalSeparator = '.');

// A film record of the probed file: its file texts (uncut) under the title to file it by
// (filingTitle), what is known about it and the three integers; the disc fields and the
// quality are the caller's.
AviInfoData filmOf(const ProbeResult& result);

// The title a film is added under: the NFO's when there is one, else the probe's.
inline std::string_view filingTitle(const ProbeResult& result) {
  return result.nfoTitle.empty() ? result.texts.Title.view() : std::string_view(result.nfoTitle);
}

// The message the user sees for a failed probe (UTF-8): "Невозможно открыть " and `path`
// with the reason when there is one (the system's, for a file that cannot be opened), the
// window's own unreadable-file text when there is none, or the arithmetic error's text.
std::string probeFailureMessage(const ProbeResult& result, const std::string& path);

}  // namespace kestrova

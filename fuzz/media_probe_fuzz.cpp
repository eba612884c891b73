// Any bytes through the probe's choice of rules and the media path: an answer without a
// crash or a hang, and never a film of impossible values. A file starting as an AVI file
// goes to the AVI rules, whose own target is probe_fuzz. Containers are read in this
// process, as they are inside the media worker, so that the fuzzer sees what the reader does.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "media/media_reader.h"
#include "probe/film_probe.h"
#include "probe/media_probe.h"
#include "probe/media_protocol.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::scratchFolder() + "/film.mkv";
  fuzz::writeBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));

  ProbeResult r;
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "AVI ", 4) == 0) {
    r = probeFilm(path);
  } else {
    // The facts cross the worker's channel: what the reader gives must survive it.
    const MediaRead read = readMediaFacts(path);
    const auto crossed = parseMediaRead(encodeMediaRead(read));
    fuzz::check(crossed.has_value(), "facts the channel refuses");
    if (!crossed->ok()) {
      r.status = ProbeResult::Status::NotAFilm;
      r.reason = crossed->problem;
    } else {
      r = filmFromMediaFacts(crossed->facts, "film");
    }
  }
  if (!r.ok()) {
    fuzz::check(!probeFailureMessage(r, path).empty(), "a failure without a message");
    fuzz::check(r.texts.Title.empty() && r.texts.FileSize.empty(), "a failure with texts");
    return 0;
  }
  fuzz::check(r.texts.Title == "film", "the title is not the file name");
  if (r.container == "AVI")
    return 0;
  fuzz::check(!r.container.empty(), "a film without a container");
  fuzz::check(r.sizeBytes == size, "the size is not the file's");
  fuzz::check(std::isfinite(r.durationSeconds) && r.durationSeconds > 0,
              "a film without a duration");
  fuzz::check(r.Width > 0 && r.Height > 0, "a film without a frame size");
  fuzz::check(r.FrameCount >= 0, "a negative frame count");
  fuzz::check(r.texts.Bpp.size() <= 5, "bits per pixel longer than five characters");
  fuzz::check(r.texts.FrameSize == std::to_string(r.Width) + "x" + std::to_string(r.Height),
              "the frame size text is not the frame size");
  // The container's tags become texts of the catalog file's lines.
  for (const CompactText* tag : {&r.about.Year, &r.about.Genre, &r.about.Plot}) {
    for (char c : *tag)
      fuzz::check(static_cast<unsigned char>(c) >= 0x20, "a tag with a control character");
  }
  return 0;
}

// The probe on arbitrary file bytes: whatever the header holds, it answers without a
// crash, and the decimal separator changes nothing but the separator in the numbers.
#include <algorithm>
#include <cstdint>

#include "fuzz_support.h"
#include "probe/avi_probe.h"

using namespace kestrova;

namespace {

// Turns every comma into a dot, so "1,46" becomes "1.46"; dots already there stay.
std::string withDots(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::scratchFolder() + "/film.avi";
  fuzz::writeBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));

  // Both readings take the same file and differ only in the separator, so a difference between
  // them comes from it.
  const ProbeResult dot = probeAviFile(path, '.');
  const ProbeResult comma = probeAviFile(path, ',');
  fuzz::check(dot.status == comma.status, "the separator changed the outcome");
  // The statuses are known to be equal by now, so the dot reading answers for both.
  if (!dot.ok()) {
    fuzz::check(!probeFailureMessage(dot, path).empty(), "a failure without a message");
    return 0;
  }
  // The path is fixed as film.avi, so the title is the same for any input.
  fuzz::check(dot.texts.Title == "film", "the title is not the file name");
  const FileTexts& a = dot.texts;
  const FileTexts& b = comma.texts;
  // Only the comma reading is converted: a comma left in the dot reading fails the comparison.
  fuzz::check(a.FileSize == withDots(b.FileSize) && a.VideoBitrate == withDots(b.VideoBitrate) &&
                  a.AudioBitrate == withDots(b.AudioBitrate) && a.Bpp == withDots(b.Bpp),
              "the separator changed a number");
  // Compared unconverted, so a separator that leaks into one of these texts shows up.
  fuzz::check(a.Duration == b.Duration && a.FourCC == b.FourCC && a.VideoCodec == b.VideoCodec &&
                  a.AudioCodec == b.AudioCodec && a.FrameSize == b.FrameSize,
              "the separator changed a text without numbers");
  fuzz::check(a.Bpp.size() <= 5, "bits per pixel longer than five characters");
  return 0;
}

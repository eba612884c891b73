// Any bytes through frame taking: frames or a reason, without a crash or a hang, and
// never a frame that is not a JPEG picture 320 px wide. The decoder runs in this process,
// as it does inside the media worker, so that the fuzzer sees what it does.
#include <cstdint>

#include "fuzz_support.h"
#include "media/frame_decoder.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::scratchFolder() + "/film.avi";
  fuzz::writeBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));

  const FilmFrames r = decodeFilmFrames(path);
  if (!r.ok()) {
    fuzz::check(r.frames.empty(), "frames with a problem");
    return 0;
  }
  fuzz::check(r.frames.size() == kFramePercents.size(), "not six frames");
  for (const FilmFrame& f : r.frames) {
    fuzz::check(f.width == kFrameWidth, "a frame of another width");
    fuzz::check(f.height >= 2 && f.height <= 4 * kFrameWidth, "a frame of no sensible height");
    fuzz::check(f.jpeg.size() > 4 && f.jpeg.compare(0, 2, "\xFF\xD8") == 0,
                "a frame that is not a JPEG picture");
  }
  return 0;
}

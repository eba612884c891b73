// Any bytes through the making of a poster: a poster or a reason, without a crash or a
// hang, and never a poster that is not a JPEG picture within its box. The decoder runs in
// this process, as it does inside the media worker, so that the fuzzer sees what it does.
#include <cstdint>

#include "fuzz_support.h"
#include "media/poster_decoder.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::scratchFolder() + "/poster.jpg";
  fuzz::writeBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));

  const FilmPoster r = decodeFilmPoster(path);
  if (!r.ok()) {
    fuzz::check(r.jpeg.empty(), "a poster with a problem");
    return 0;
  }
  fuzz::check(r.width >= 1 && r.width <= kPosterWidth, "a poster of no sensible width");
  fuzz::check(r.height >= 1 && r.height <= kPosterHeight, "a poster of no sensible height");
  fuzz::check(r.jpeg.size() > 4 && r.jpeg.compare(0, 2, "\xFF\xD8") == 0,
              "a poster that is not a JPEG picture");
  return 0;
}

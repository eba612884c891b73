// Any bytes as a DVD-Video disc's VIDEO_TS.IFO, beside a sound title set: a film or a
// reason, never a crash, a double free or a read out of bounds. Input byte 0 picks the file
// the rest replaces (0: VIDEO_TS.IFO, 1: VTS_01_0.IFO), so cut and mutated title sets
// reach libdvdread's title-set paths too.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "media/dvd_video.h"

using namespace kestrova;

namespace {

// A copy of the fixture disc in the scratch folder, made once.
const std::string& discCopy() {
  static const std::string videoTs = [] {
    namespace fs = std::filesystem;
    const fs::path disc = fs::path(fuzz::scratchFolder()) / "disc";
    fs::create_directories(disc);
    fs::copy(fs::path(KESTROVA_MEDIA_FIXTURES) / "dvd_disc", disc,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return (disc / "VIDEO_TS").string();
  }();
  return videoTs;
}

// The fixture's own copy of a file of the disc.
std::string original(const std::string& name) {
  std::ifstream in(std::string(KESTROVA_MEDIA_FIXTURES) + "/dvd_disc/VIDEO_TS/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string& videoTs = discCopy();
  static const std::string names[] = {"VIDEO_TS.IFO", "VTS_01_0.IFO"};
  static const std::string originals[] = {original(names[0]), original(names[1])};
  const int target = data[0] % 2;
  fuzz::writeBytes(videoTs + "/" + names[1 - target], originals[1 - target]);
  fuzz::writeBytes(videoTs + "/" + names[target],
                   std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  const MediaRead r = readDvdVideo(videoTs);
  if (!r.ok())
    return 0;
  fuzz::check(r.facts.container == "DVD-Video", "a disc without its container");
  fuzz::check(r.facts.width > 0 && r.facts.height > 0, "a disc without a frame size");
  fuzz::check(std::isfinite(r.facts.durationSeconds) && r.facts.durationSeconds >= 0,
              "a disc of impossible length");
  return 0;
}

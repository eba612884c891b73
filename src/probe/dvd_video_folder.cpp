// The DVD-Video disc layout: a VIDEO_TS folder, its main title read by the media worker.

#include <string>
#include <string_view>

#include "probe/film_probe.h"
#include "probe/media_worker.h"

namespace kestrova {

bool isVideoTsName(std::string_view folderName) {
  constexpr std::string_view kName = "VIDEO_TS";
  if (folderName.size() != kName.size())
    return false;
  for (std::size_t i = 0; i < kName.size(); ++i) {
    const char c = folderName[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) != kName[i])
      return false;
  }
  return true;
}

ProbeResult probeDvdVideo(const std::string& videoTs, char decimalSeparator) {
  const MediaRead disc = threadMediaWorker().readDvdVideo(videoTs);
  return filmOfMediaRead(disc, disc.facts.title, decimalSeparator);
}

}  // namespace kestrova

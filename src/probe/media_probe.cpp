/*
 * Turns the facts read from a film's header into a ProbeResult. Size and duration are taken first,
 * since the video rate may have to be worked out from them, and bits per pixel are then worked out
 * from that rate. The duration must be above zero, as the size is divided by it. The container's
 * tags are put on one line each before they become the about texts.
 */
#include "probe/media_probe.h"

#include <algorithm>

#include "catalog/record_texts.h"
#include "probe/film_year.h"
#include "probe/media_codec_names.h"
#include "probe/media_containers.h"
#include "probe/number_format.h"
#include "probe/probe_title.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

constexpr double kLargestCdMegabytes = 702;
constexpr std::size_t kFourCcLimit = 24;

bool isPrintableFourCc(std::uint32_t tag) {
  for (int i = 0; i < 4; ++i) {
    // The first character is in the lowest byte: 0x34363248 reads "H264".
    const unsigned c = tag >> (8 * i) & 0xFF;
    if (c < 0x20 || c > 0x7E)
      return false;
  }
  return true;
}

// Gives the tag itself if its four bytes are printable, else the container's own codec ID, cut to
// kFourCcLimit characters; the result may be empty.
std::string fourCcOf(const MediaFacts& f) {
  const std::uint32_t tag = f.video.codecTag;
  if (isPrintableFourCc(tag)) {
    std::string text;
    for (int i = 0; i < 4; ++i)
      text += static_cast<char>(tag >> (8 * i) & 0xFF);
    return text;
  }
  return containerCodecId(f.container, f.video.codecName, tag).substr(0, kFourCcLimit);
}

std::string cp1251(const std::string& utf8) {
  return utf8ToCp1251(utf8, '?');
}

}  // namespace

ProbeResult filmFromMediaFacts(const MediaFacts& f, std::string title, char sep) {
  ProbeResult result;
  const double seconds = f.durationSeconds;
  const double size = static_cast<double>(f.sizeBytes);
  const double megabytes = size / 1024 / 1024;
  // An example for the rule below: 734003200 bytes over 5600 s are 131072 bytes per second; less
  // 16000 for 128 kbps of sound leaves 115072, or about 921 kbps, and 916 after the overhead.
  const double audioByteRate = f.hasAudio ? f.audio.bitRate / 8.0 : 0;
  // The AVI rule: what the file holds per second, less the sound, less 5 kbps of overhead.
  const double videoKbps = f.video.bitRate > 0 ? f.video.bitRate / 1000.0
                                               : (size / seconds - audioByteRate) / 1000 * 8 - 5;

  FileTexts& t = result.texts;
  t.Title = std::move(title);
  t.FileSize = formatHashPattern(megabytes, 2, sep).append(kRecordMegabytes);
  t.Duration = formatDuration(seconds);
  t.FrameSize = std::to_string(f.width) + "x" + std::to_string(f.height);
  t.FourCC = fourCcOf(f);
  t.VideoCodec = cp1251(mediaVideoCodecName(f.video.codecName, f.video.codecLongName));
  t.VideoBitrate = formatHashPattern(videoKbps, 0, sep).append(kRecordKbps);
  if (f.hasAudio) {
    t.AudioCodec = cp1251(mediaAudioCodecName(f.audio.codecName, f.audio.codecLongName));
    t.AudioBitrate = formatHashPattern(f.audio.bitRate / 1000.0, 0, sep).append(kRecordKbps);
  }
  // Without a frame rate there are no frames to count and no bits per pixel to give.
  if (f.frameRate > 0) {
    const double pixelsPerSecond = static_cast<double>(f.width) * f.height * f.frameRate;
    t.Bpp = formatGeneral(videoKbps * 1000 / pixelsPerSecond, sep).substr(0, 5);
    // The clamp comes before the cast, as converting a double beyond the int32 range is undefined.
    result.FrameCount =
        static_cast<std::int32_t>(std::min(roundHalfEven(seconds * f.frameRate), 2147483647.0));
  }
  result.about.Year = yearOfDate(oneLineText(f.tags.date), latestFilmYear());
  result.about.Genre = oneLineText(f.tags.genre);
  result.about.Plot = oneLineText(f.tags.comment);
  result.Width = f.width;
  result.Height = f.height;
  // The comparison is strict: a size that rounds to 702 does not select the DVD, while 703 does.
  result.selectsDvd = roundHalfEven(megabytes) > kLargestCdMegabytes;
  result.container = f.container;
  result.sizeBytes = f.sizeBytes;
  result.durationSeconds = seconds;
  result.status = ProbeResult::Status::Ok;
  return result;
}

}  // namespace kestrova

#include "probe/avi_probe.h"

#include <cstdint>

#include "catalog/record_texts.h"
#include "probe/codec_names.h"
#include "probe/header_values.h"
#include "probe/number_format.h"
#include "probe/probe_title.h"
#include "text/utf8.h"

namespace kestrova {
namespace {

// A file above 702.5 MB (rounded halves to even) does not fit a CD.
constexpr double kLargestCdMegabytes = 702;

// The status of a division whose divisor is 0: 0 / 0 has no value at all.
ProbeResult::Status zeroDivisorStatus(double dividend) {
  return dividend == 0 ? ProbeResult::Status::InvalidOperation
                       : ProbeResult::Status::DivisionByZero;
}

std::int32_t wrappingProduct(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

ProbeResult probeAviFile(const std::string& path, char decimalSeparator) {
  ProbeResult result;
  const AviHeaderValues v = readAviHeaderValues(path);
  // A missing, empty, short or unreadable file reads as zeros, which lands here too.
  if (v.frameTime == 0) {
    result.status = ProbeResult::Status::Unreadable;
    return result;
  }

  // A film in the extended layout is measured whole; any other file by its first RIFF
  // chunk, signed 32-bit size and all.
  const std::int32_t frameCount = v.extended ? v.extended->frameCount : v.frameCount;
  const double size =
      v.extended ? static_cast<double>(v.extended->size) : static_cast<double>(v.riffSize);

  // Zero divisors are caught before dividing: the frame time is checked above, and the
  // frames per second F can then be neither 0 nor infinite, so only a frame count of 0
  // (T = 0) and a frame area of 0 remain.
  const double framesPerSecond = 1000000.0 / v.frameTime;
  const double seconds = frameCount / framesPerSecond;
  const double megabytes = size / 1024.0 / 1024.0;
  const double audioKbps = v.audioByteRate / 1000.0 * 8;
  if (seconds == 0) {
    result.status = zeroDivisorStatus(size);
    return result;
  }
  const double videoKbps = (size / seconds - v.audioByteRate) / 1000.0 * 8 - 5;
  const double pixelsPerSecond = wrappingProduct(v.width, v.height) * framesPerSecond;
  const double bitsPerSecond = videoKbps * 1000;
  if (pixelsPerSecond == 0) {
    result.status = zeroDivisorStatus(bitsPerSecond);
    return result;
  }
  const double bitsPerPixel = bitsPerSecond / pixelsPerSecond;

  const char sep = decimalSeparator;
  FileTexts& t = result.texts;
  t.Title = titleFromPath(path);
  t.FileSize = formatHashPattern(megabytes, 2, sep).append(kRecordMegabytes);
  t.Duration = formatDuration(seconds);
  t.FrameSize = std::to_string(v.width) + "x" + std::to_string(v.height);
  t.FourCC.assign(std::string_view(v.compression.data(), v.compression.size()));
  t.VideoCodec = videoCodecName(v.handlerCount, v.handler, v.compression);
  t.VideoBitrate = formatHashPattern(videoKbps, 0, sep).append(kRecordKbps);
  t.AudioCodec = audioCodecName(v.formatTag);
  t.AudioBitrate = formatHashPattern(audioKbps, 0, sep).append(kRecordKbps);
  t.Bpp = formatGeneral(bitsPerPixel, sep).substr(0, 5);

  result.Width = v.width;
  result.Height = v.height;
  result.FrameCount = frameCount;
  result.selectsDvd = roundHalfEven(megabytes) > kLargestCdMegabytes;
  result.container = "AVI";
  result.durationSeconds = seconds;
  result.status = ProbeResult::Status::Ok;
  return result;
}

std::string probeFailureMessage(const ProbeResult& result, const std::string& path) {
  switch (result.status) {
    case ProbeResult::Status::Unreadable:
      // The window's own words when the reason is not known; the system's when it is.
      if (!result.reason.empty())
        return "Невозможно открыть " + replaceInvalidUtf8(path) + ": " + result.reason;
      return "Невозможно открыть " + replaceInvalidUtf8(path) +
             " возможно файл используется другой программой или имеет неверный формат";
    case ProbeResult::Status::DivisionByZero:
      return "Floating point division by zero";
    case ProbeResult::Status::InvalidOperation:
      return "Invalid floating point operation";
    case ProbeResult::Status::NotAFilm:
      return "Невозможно открыть " + replaceInvalidUtf8(path) + ": " + result.reason;
    case ProbeResult::Status::Ok:
      break;
  }
  return {};
}

AviInfoData filmOf(const ProbeResult& result) {
  AviInfoData film;
  setFileTexts(film, result.texts);
  film.Title = filingTitle(result);
  setAboutTexts(film, result.about);
  film.Width = result.Width;
  film.Height = result.Height;
  film.FrameCount = result.FrameCount;
  return film;
}

}  // namespace kestrova

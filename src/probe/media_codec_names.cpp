/*
 * Turns the media library's short codec names into readable ones through two constant tables, one
 * for video and one for audio. Both public functions end in the same lookup, which falls back to
 * the library's own names for a codec missing from the table. The audio side first catches two
 * whole families by prefix, so their members need no rows. Nothing is stored between calls.
 */
#include "probe/media_codec_names.h"

#include <span>
#include <utility>

namespace kestrova {
namespace {

using NameTable = std::pair<std::string_view, std::string_view>;

// The names follow those of the AVI codec tables where a codec is in both.
constexpr NameTable kVideo[] = {
    {"h264", "H.264"},
    {"hevc", "HEVC"},
    {"mpeg4", "MPEG-4 Visual"},
    {"mpeg2video", "MPEG-2"},
    {"mpeg1video", "MPEG-1"},
    {"vp8", "VP8"},
    {"vp9", "VP9"},
    {"av1", "AV1"},
    {"vp6f", "VP6"},
    {"vp6", "VP6"},
    {"vp6a", "VP6"},
    {"wmv1", "WMV 7"},
    {"wmv2", "WMV 8"},
    {"wmv3", "WMV 9"},
    {"vc1", "VC-1"},
    {"theora", "Theora"},
    {"rv10", "RealVideo 1"},
    {"rv20", "RealVideo 2"},
    {"rv30", "RealVideo 3"},
    {"rv40", "RealVideo 4"},
    {"flv1", "Sorenson Spark"},
    {"h263", "H.263"},
    {"msmpeg4v1", "MS MPEG4 v1"},
    {"msmpeg4v2", "MS MPEG4 v2"},
    {"msmpeg4v3", "MS MPEG4 v3"},
    {"mjpeg", "Motion JPEG"},
    {"prores", "ProRes"},
    {"dirac", "Dirac"},
    {"svq3", "Sorenson Video 3"},
    {"cinepak", "Cinepak"},
    {"rawvideo", "RGB"},
};

constexpr NameTable kAudio[] = {
    {"aac", "AAC"},
    {"mp3", "MPEG-1 Layer 3"},
    {"mp2", "MPEG-1 Layer 2"},
    {"mp1", "MPEG-1 Layer 1"},
    {"ac3", "AC3"},
    {"eac3", "E-AC3"},
    {"dts", "DTS"},
    {"truehd", "TrueHD"},
    {"opus", "Opus"},
    {"vorbis", "Vorbis"},
    {"wmav1", "WMA"},
    {"wmav2", "WMA"},
    {"wmapro", "WMA Pro"},
    {"wmalossless", "WMA Lossless"},
    {"wmavoice", "WMA Voice"},
    {"flac", "FLAC"},
    {"alac", "ALAC"},
    {"cook", "RealAudio"},
    {"ra_144", "RealAudio"},
    {"ra_288", "RealAudio"},
    {"sipr", "RealAudio"},
    {"atrac3", "ATRAC3"},
    {"amr_nb", "AMR"},
    {"amr_wb", "AMR-WB"},
    {"speex", "Speex"},
    {"nellymoser", "Nellymoser"},
};

// Takes the first row whose name matches exactly, letter case included. Without one it returns the
// long name, or the short name when the long one is empty, so the result is empty only if both
// are.
std::string lookUp(std::span<const NameTable> table, std::string_view codecName,
                   std::string_view longName) {
  for (const auto& [name, readable] : table) {
    if (name == codecName)
      return std::string(readable);
  }
  return std::string(longName.empty() ? codecName : longName);
}

}  // namespace

std::string mediaVideoCodecName(std::string_view codecName, std::string_view longName) {
  return lookUp(kVideo, codecName, longName);
}

std::string mediaAudioCodecName(std::string_view codecName, std::string_view longName) {
  // The prefix tests run before the table. "adpcm_ms" does not start with "pcm_", so the two
  // families cannot be confused.
  if (codecName.starts_with("pcm_"))
    return "PCM";
  if (codecName.starts_with("adpcm_"))
    return "ADPCM";
  return lookUp(kAudio, codecName, longName);
}

}  // namespace kestrova

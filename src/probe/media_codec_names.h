#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// The readable name of a video codec from the media library's short name ("h264" →
// "H.264"); the library's long name for a codec not in our table.
std::string mediaVideoCodecName(std::string_view codecName, std::string_view longName);

// Likewise for audio ("mp3" → "MPEG-1 Layer 3", every "pcm_…" → "PCM").
std::string mediaAudioCodecName(std::string_view codecName, std::string_view longName);

}  // namespace kestrova

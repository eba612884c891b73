#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

// Fills `out` from byte `position` of a file; answers how many bytes it could read.
using ReadAt = std::function<std::size_t(std::uint64_t position, std::span<unsigned char> out)>;

// The demuxer names of the media library that read film containers, as its
// format_whitelist option takes them.
inline constexpr const char* kFilmDemuxers = "matroska,mov,mpeg,mpegts,mpegvideo,asf,ogg,flv,rm";

// Our name of a container from the library's demuxer name, the MP4 family's major brand
// and Matroska's DocType: "Matroska", "WebM", "MP4", "QuickTime", "3GP", "MPEG-PS"…
std::string containerName(std::string_view demuxer, std::string_view majorBrand,
                          std::string_view docType);

// The DocType of a Matroska file's EBML header ("matroska", "webm"); empty when the file
// does not start with one.
std::string matroskaDocType(const ReadAt& read);

// Whether the file is shorter than its own top-level structure says: a Matroska segment or
// an MP4/QuickTime box that runs past the end. Formats without such sizes are never cut
// short by this test.
bool isCutShort(std::string_view container, std::uint64_t fileSize, const ReadAt& read);

// The container's own ID of a video codec where it has one and the stream carries no
// printable FourCC: Matroska's CodecID ("V_MPEG4/ISO/AVC"), the FLV codec number, the
// MPEG-TS stream type; empty otherwise. `codecName` is the library's short name.
std::string containerCodecId(std::string_view container, std::string_view codecName,
                             std::uint32_t codecTag);

}  // namespace kestrova

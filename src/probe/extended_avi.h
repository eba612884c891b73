#pragma once

#include <cstdint>
#include <optional>

namespace kestrova {

class ReadOnlyFile;

// The whole film of an AVI file in the extended (OpenDML) layout. Past 1 GB encoders end
// the first "RIFF AVI " chunk and go on in "RIFF AVIX" chunks; the main header then counts
// only the frames of the first chunk, and the first chunk's size is only its own. The
// "dmlh" header of the "odml" list in the header list holds the total frame count.
struct ExtendedAviFigures {
  std::int64_t size = 0;        // the RIFF chunks with their headers: the file's length
  std::int32_t frameCount = 0;  // the total from "dmlh"

  bool operator==(const ExtendedAviFigures&) const = default;
};

// The figures of `file` when its first RIFF chunk, of `firstRiffSize` bytes, is followed by
// "RIFF AVIX" chunks and its header list has a "dmlh" header of at least
// `headerFrameCount` frames (and at least one). Anything else - one RIFF chunk, a chunk
// that runs past the end of the file, more chunks than any film has, a "dmlh" that is
// missing or says 0 frames - gives nothing, and the first chunk's figures stand.
//
// When no chunk head fits after the first chunk, which is so for every file of one RIFF
// chunk, nothing is read. Otherwise it reads 12 bytes per chunk it walks, and the first 24
// bytes of the file once it has found "RIFF AVIX" chunks.
std::optional<ExtendedAviFigures> readExtendedAviFigures(const ReadOnlyFile& file,
                                                         std::uint32_t firstRiffSize,
                                                         std::int32_t headerFrameCount);

}  // namespace kestrova

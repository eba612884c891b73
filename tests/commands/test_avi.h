#pragma once

#include <fstream>
#include <string>

#include "probe/avi_bytes.h"

namespace kestrova::test {

// The header of a small AVI file (700 MB, 1:45:0, 640x272, XVID, MPEG-1 Layer 3 unless
// changed); the probe reads only these values.
inline std::string aviBytes(const AviHeader& h) {
  return h.bytes();
}

inline void writeAvi(const std::string& path, const AviHeader& h = {}) {
  const std::string bytes = aviBytes(h);
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kestrova::test

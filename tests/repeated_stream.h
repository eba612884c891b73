#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>

namespace kestrova::test {

// One zlib stream of `head` followed by `mebibytes` MiB made of `unit` repeated, built in
// memory a few kilobytes large: a small ".pkb" with a text as large as one likes (a bomb).
// Each mebibyte is deflated after a full flush, which makes it a self-contained,
// byte-aligned run of blocks, so its bytes can simply be repeated; the stream's checksum
// is then computed for the whole length. Shared by the tests and the benchmarks.
inline std::string repeatedStream(const std::string& head, const std::string& unit,
                                  std::size_t mebibytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  std::string chunk;
  while (chunk.size() < kMiB)
    chunk += unit;
  chunk.resize(kMiB);
  z_stream z{};
  deflateInit(&z, 9);
  const auto deflateChunk = [&](const std::string& in, int flush) {
    std::string out(deflateBound(&z, in.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  std::string stream = deflateChunk(head, Z_FULL_FLUSH);
  const std::string repeated = deflateChunk(chunk, Z_FULL_FLUSH);
  std::string tail = deflateChunk(std::string(), Z_FINISH);
  deflateEnd(&z);
  uLong check = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(head.data()),
                        static_cast<uInt>(head.size()));
  const uLong chunkCheck =
      adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data()), kMiB);
  for (std::size_t i = 0; i < mebibytes; ++i) {
    stream += repeated;
    check = adler32_combine(check, chunkCheck, static_cast<z_off_t>(kMiB));
  }
  for (int i = 0; i < 4; ++i) {
    tail[tail.size() - 4 + static_cast<std::size_t>(i)] =
        static_cast<char>((check >> (24 - 8 * i)) & 0xFF);
  }
  return stream + tail;
}

}  // namespace kestrova::test

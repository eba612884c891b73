// Inflating a ".pkb": a sound stream is inflated whole in one call, anything else by zlib's
// stream. On every input the result must be the one zlib's stream alone gives: the same
// text when it is whole, never a whole text where zlib finds a fault or more than the
// limit, and a refusal exactly when the text goes past the limit.
#include <zlib.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "store/atomic_file.h"
#include "store/pkb_codec.h"

using namespace kestrova;

namespace {

// Small, so that the reference inflate stays cheap, yet four times the least room a load
// sets aside, so that the room is outgrown and doubled.
constexpr std::size_t kFuzzInflateLimit = 1 << 18;

struct Reference {
  std::string text;  // at most limit + 1 bytes
  bool whole = false;
};

// zlib's stream over the whole input, as one call can tell it: the text up to one byte past
// the limit, and whether the stream ended exactly at the end of the input.
Reference inflateByZlib(std::string_view in, std::size_t limit) {
  Reference r;
  r.text.resize(limit + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK)
    return r;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(r.text.data());
  z.avail_out = static_cast<uInt>(r.text.size());
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0)
    rc = inflate(&z, Z_NO_FLUSH);
  r.text.resize(r.text.size() - z.avail_out);
  r.whole = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Reference zlib = inflateByZlib(bytes, kFuzzInflateLimit);
  const bool overLimit = zlib.text.size() > kFuzzInflateLimit;
  UnpackResult r;
  try {
    r = UnpackText(bytes, kFuzzInflateLimit);
  } catch (const StoreError&) {
    fuzz::check(overLimit, "refused a text within the limit");
    return 0;
  }
  fuzz::check(!overLimit, "took a text beyond the limit");
  fuzz::check(r.complete == zlib.whole, "whole where zlib is not, or the other way round");
  if (r.complete)
    fuzz::check(r.text.view() == zlib.text, "a whole text that is not zlib's");
  else
    fuzz::check(zlib.text.starts_with(r.text.view()), "a part that is not the start of zlib's");
  return 0;
}

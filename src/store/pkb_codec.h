#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "store/text_buffer.h"

namespace kestrova {

// The inflated catalog text is refused beyond this size unless the caller says otherwise:
// a small damaged or hostile ".pkb" must not be able to exhaust memory.
inline constexpr std::size_t kDefaultInflateLimit = std::size_t{1} << 30;

// What inflating a ".pkb" gave.
struct UnpackResult {
  TextBuffer text;       // the catalog text, whole or up to the fault
  bool complete = true;  // false: the stream was damaged, cut, or followed by other bytes
  std::string problem;   // UTF-8, why it is not complete
};

// One zlib stream of `text`: deflate level 9, 15 window bits, memory level 8, default
// strategy, no dictionary (it starts with 0x78 0xDA).
std::string PackText(std::string_view text);

// The largest zlib stream that zlib writes for a text of `textLimit` bytes (stored blocks
// at worst): a larger ".pkb" cannot hold a text within that bound.
std::size_t packedSizeBound(std::size_t textLimit);

// The same stream fed piece by piece, so that a save need not hold the whole text.
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void add(std::string_view piece);
  // Ends the stream and hands it over; the deflater is spent.
  std::string finish();

 private:
  void run(std::string_view piece, bool last);

  struct Stream;
  Stream* z_;
  std::string out_;
  std::size_t produced_ = 0;
};

// Inflates one zlib stream. A fault does not throw: the text read before it comes back
// with `complete` false. Throws StoreError when the text would exceed `limit` bytes.
UnpackResult UnpackText(std::string_view zlibBytes, std::size_t limit = kDefaultInflateLimit);

}  // namespace kestrova

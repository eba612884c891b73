#pragma once

#include <cstddef>
#include <deque>
#include <memory>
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

// One zlib stream of `text`, deflated at level 9 (15 window bits, memory level 8, default
// strategy, no dictionary; it starts with 0x78 0xDA) on every core: the text is cut into
// blocks of kDeflateBlock bytes, each block is deflated on its own thread with the 32 KiB
// before it as its dictionary and ends on a byte boundary, and the pieces are joined behind
// one header and one Adler-32. Any zlib reader inflates it as one stream. The bytes depend
// on the text only, never on the number of threads; a text of one block gives exactly the
// stream of a plain single-call deflate.
std::string PackText(std::string_view text);

// The size of the pieces that PackText deflates side by side. Smaller blocks share the
// work more evenly but lose a little of the compression at each cut.
inline constexpr std::size_t kDeflateBlock = std::size_t{128} << 10;

// The largest zlib stream that PackText writes for a text of `textLimit` bytes (stored
// blocks at worst): a larger ".pkb" cannot hold a text within that bound.
std::size_t packedSizeBound(std::size_t textLimit);

struct PackedBlock;

// The same stream fed piece by piece, so that a save need not hold the whole text: only
// the blocks being deflated are held.
class Deflater {
 public:
  // `threads` 0: one per core.
  explicit Deflater(unsigned threads = 0);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  void add(std::string_view piece);
  // Ends the stream and hands it over; the deflater is spent.
  std::string finish();

 private:
  struct Pending;
  void submit(bool last);
  void collectOldest();
  void append(PackedBlock&& block);

  unsigned threads_;
  std::string block_;                         // the block being filled
  std::shared_ptr<const std::string> prior_;  // the block before it, for its dictionary
  std::deque<std::unique_ptr<Pending>> pending_;
  bool started_ = false;  // a block has been handed out
  std::string out_;
  unsigned long adler_;
};

// Inflates one zlib stream. A fault does not throw: the text read before it comes back
// with `complete` false. Throws StoreError when the text would exceed `limit` bytes.
UnpackResult UnpackText(std::string_view zlibBytes, std::size_t limit = kDefaultInflateLimit);

}  // namespace kestrova

#include <zlib.h>

#include <algorithm>
#include <future>
#include <system_error>
#include <thread>

#include "store/atomic_file.h"
#include "store/pkb_codec.h"

namespace kestrova {

// One block's deflate data with the check and the size of its text.
struct PackedBlock {
  std::string bytes;
  uLong adler = 1;
  std::size_t size = 0;
};

namespace {

constexpr int kLevel = 9;
constexpr int kMemLevel = 8;
// Each block is bare deflate data; the one zlib header and check go around all of them.
constexpr int kRawWindowBits = -15;
constexpr std::size_t kWindow = std::size_t{32} << 10;
// The header zlib writes for a 32 KiB window at level 9 without a dictionary.
constexpr char kHeader[] = {'\x78', '\xDA'};

const Bytef* bytes(std::string_view s) {
  return reinterpret_cast<const Bytef*>(s.data());
}

// Deflates one block. `before` is the text in front of it: its last 32 KiB are what the
// block's matches may reach back into, as they would in one long deflate. A block that is
// not the last ends with a sync flush, on a byte boundary, so that the next block's bytes
// can simply follow.
PackedBlock deflateBlock(std::string_view text, std::string_view before, bool last) {
  z_stream z{};
  if (deflateInit2(&z, kLevel, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    throw StoreError("Не удалось запустить сжатие zlib");
  struct End {
    z_stream& z;
    ~End() { deflateEnd(&z); }
  } end{z};
  if (before.size() > kWindow)
    before.remove_prefix(before.size() - kWindow);
  if (!before.empty() &&
      deflateSetDictionary(&z, bytes(before), static_cast<uInt>(before.size())) != Z_OK) {
    throw StoreError("Сжатие zlib не удалось");
  }

  PackedBlock packed;
  packed.size = text.size();
  packed.adler = adler32(packed.adler, bytes(text), static_cast<uInt>(text.size()));
  // Stored blocks at worst, and the few bytes of the sync flush's empty block.
  packed.bytes.resize(deflateBound(&z, static_cast<uLong>(text.size())) + 16);
  z.next_in = const_cast<Bytef*>(bytes(text));
  z.avail_in = static_cast<uInt>(text.size());
  std::size_t produced = 0;
  for (;;) {
    if (produced == packed.bytes.size())
      packed.bytes.resize(packed.bytes.size() * 2);
    const auto room = static_cast<uInt>(packed.bytes.size() - produced);
    z.next_out = reinterpret_cast<Bytef*>(packed.bytes.data() + produced);
    z.avail_out = room;
    const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    produced += room - z.avail_out;
    if (rc == Z_STREAM_END)
      break;
    if (rc != Z_OK && rc != Z_BUF_ERROR)
      throw StoreError("Сжатие zlib не удалось");
    // A flush is complete once deflate leaves output room over.
    if (!last && z.avail_out != 0)
      break;
  }
  packed.bytes.resize(produced);
  return packed;
}

unsigned coreCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

struct Deflater::Pending {
  std::future<PackedBlock> packed;
};

Deflater::Deflater(unsigned threads)
    : threads_(threads != 0 ? threads : coreCount()),
      out_(kHeader, sizeof kHeader),
      adler_(adler32(0, nullptr, 0)) {
  block_.reserve(kDeflateBlock);
}

// Blocks still on their threads are waited for by their futures.
Deflater::~Deflater() = default;

void Deflater::add(std::string_view piece) {
  while (!piece.empty()) {
    // A full block goes only once more text follows: a text of exactly one block is then
    // deflated as the last block, like any short text.
    if (block_.size() == kDeflateBlock)
      submit(false);
    const std::size_t take = std::min(piece.size(), kDeflateBlock - block_.size());
    block_.append(piece.data(), take);
    piece.remove_prefix(take);
  }
}

void Deflater::submit(bool last) {
  auto text = std::make_shared<const std::string>(std::move(block_));
  block_ = std::string();
  if (!last)
    block_.reserve(kDeflateBlock);
  std::shared_ptr<const std::string> before = std::move(prior_);
  prior_ = text;
  const bool alone = last && !started_;
  started_ = true;
  auto work = [text, before, last] {
    return deflateBlock(*text, before ? std::string_view(*before) : std::string_view(), last);
  };
  // One block in all, or one core: no thread is worth starting.
  if (threads_ == 1 || alone) {
    append(work());
    return;
  }
  while (pending_.size() >= threads_)
    collectOldest();
  auto pending = std::make_unique<Pending>();
  try {
    pending->packed = std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    // No thread to be had: the block is deflated here, after those ahead of it.
    while (!pending_.empty())
      collectOldest();
    append(work());
    return;
  }
  pending_.push_back(std::move(pending));
}

void Deflater::collectOldest() {
  std::unique_ptr<Pending> oldest = std::move(pending_.front());
  pending_.pop_front();
  append(oldest->packed.get());
}

void Deflater::append(PackedBlock&& block) {
  out_ += block.bytes;
  adler_ = adler32_combine(adler_, block.adler, static_cast<z_off_t>(block.size));
}

std::string Deflater::finish() {
  submit(true);
  while (!pending_.empty())
    collectOldest();
  for (int shift = 24; shift >= 0; shift -= 8)
    out_ += static_cast<char>((adler_ >> shift) & 0xFF);
  return std::move(out_);
}

std::string PackText(std::string_view text) {
  Deflater d;
  d.add(text);
  return d.finish();
}

std::size_t packedSizeBound(std::size_t textLimit) {
  // Each block may add the end of its last deflate block and its sync flush's empty one.
  return compressBound(static_cast<uLong>(textLimit)) + 16 * (textLimit / kDeflateBlock + 1);
}

}  // namespace kestrova

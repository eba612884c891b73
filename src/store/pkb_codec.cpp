#include "store/pkb_codec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include "store/atomic_file.h"

namespace kestrova {
namespace {

constexpr int kWindowBits = 15;

// zlib counts in uInt; feed it in pieces no larger than that.
constexpr std::size_t kMaxChunk = std::numeric_limits<uInt>::max();

std::string limitMessage(std::size_t limit) {
  return "Сжатый каталог разворачивается больше чем в " + std::to_string(limit >> 20) +
         " МиБ текста: файл повреждён или это не каталог, чтение прервано";
}

// Catalog text deflates some eight- to tenfold. Pages of the guess that stay unused are
// never touched, so a generous guess costs little.
std::size_t firstGuess(std::size_t packed, std::size_t limit) {
  return std::min(limit, std::max<std::size_t>(packed * 12, std::size_t{1} << 16));
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A sound stream inflated whole, in one call, by libdeflate: some three times as fast as
// zlib's stream, which matters for a large catalog. Anything else, a damaged or cut stream,
// bytes after its end, a lack of memory, comes back empty, and zlib's stream reads it again
// to tell how much of the text there is and why it stops.
std::optional<UnpackResult> unpackSound(std::string_view in, std::size_t limit) {
  const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor)
    return std::nullopt;
  UnpackResult result;
  TextBuffer& out = result.text;
  out.resize(firstGuess(in.size(), limit));
  for (;;) {
    std::size_t consumed = 0;
    std::size_t produced = 0;
    const libdeflate_result rc = libdeflate_zlib_decompress_ex(
        decompressor.get(), in.data(), in.size(), out.data(), out.size(), &consumed, &produced);
    if (rc == LIBDEFLATE_SUCCESS && consumed == in.size()) {
      out.resize(produced);
      return result;
    }
    // Too little room: the text goes on past what the buffer holds, or so it seems, for
    // libdeflate reads a cut stream on as if zeros followed it. The buffer doubles, so all
    // the tries cost twice the last at most; at the limit zlib's stream tells which it is.
    const std::size_t tried = out.size();
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || tried >= limit)
      return std::nullopt;
    out = TextBuffer();
    out.resize(std::min(limit, tried * 2));
  }
}

}  // namespace

UnpackResult UnpackText(std::string_view in, std::size_t limit) {
  if (std::optional<UnpackResult> whole = unpackSound(in, limit))
    return std::move(*whole);
  UnpackResult result;
  z_stream z{};
  if (inflateInit2(&z, kWindowBits) != Z_OK)
    throw StoreError("Не удалось запустить распаковку zlib");
  TextBuffer& out = result.text;
  out.resize(firstGuess(in.size(), limit));
  std::size_t produced = 0;
  int rc = Z_OK;
  for (;;) {
    if (produced == out.size()) {
      if (out.size() >= limit) {
        // One byte more tells a text of exactly `limit` bytes from a larger one.
        unsigned char extra = 0;
        z.next_out = &extra;
        z.avail_out = 1;
        rc = inflate(&z, Z_NO_FLUSH);
        if (z.avail_out == 0) {
          inflateEnd(&z);
          throw StoreError(limitMessage(limit));
        }
        break;
      }
      out.resize(std::min(limit, out.size() * 2));
    }
    const std::size_t inChunk = std::min(in.size(), kMaxChunk);
    const std::size_t room = std::min(out.size() - produced, kMaxChunk);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(inChunk);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    in.remove_prefix(inChunk - z.avail_in);
    produced += room - z.avail_out;
    if (rc != Z_OK && rc != Z_BUF_ERROR)
      break;
    // Output room left over with all input taken: the stream was cut short.
    if (in.empty() && (rc == Z_BUF_ERROR || z.avail_out != 0))
      break;
  }
  const uLong consumed = z.total_in;
  inflateEnd(&z);
  out.resize(produced);

  switch (rc) {
    case Z_STREAM_END:
      if (!in.empty()) {
        result.complete = false;
        result.problem = "после конца сжатого потока в файле есть лишние данные (" +
                         std::to_string(in.size()) + " байт)";
      }
      break;
    case Z_NEED_DICT:
      result.complete = false;
      result.problem = "сжатый поток требует словарь, а каталог пишется без словаря";
      break;
    case Z_DATA_ERROR:
      result.complete = false;
      result.problem = produced == 0 && consumed <= 2 ? "это не сжатый каталог (нет потока zlib)"
                                                      : "сжатые данные повреждены";
      break;
    case Z_MEM_ERROR:
      throw StoreError("Не хватило памяти для распаковки каталога");
    default:
      result.complete = false;
      result.problem = consumed == 0 ? "файл пуст" : "файл обрывается до конца сжатого потока";
      break;
  }
  return result;
}

}  // namespace kestrova

#include "probe/extended_avi.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

#include "probe/read_only_file.h"

namespace kestrova {
namespace {

// Bounds on the walks, so that a file of tiny chunks cannot keep the probe reading. Films
// come in RIFF chunks of about 1 GB, so 1,024 of them is a film of a terabyte; a header
// list holds the main header, one list per stream, the "odml" list and some padding.
constexpr std::size_t kMostRiffChunks = 1024;
constexpr std::size_t kMostHeaderChunks = 64;

constexpr std::int64_t kChunkHeader = 8;  // identifier and size

// What a 12-byte read at a chunk's start gives: its identifier, its size and the first
// four bytes of its data (the type of a list or a RIFF chunk, the first number of others).
struct Chunk {
  std::int64_t position = 0;
  FourBytes id{};
  std::uint32_t size = 0;
  std::array<unsigned char, 4> data{};

  std::int64_t dataEnd() const { return position + kChunkHeader + size; }
  // Chunks are laid out at even positions: an odd-sized one has a pad byte after it.
  std::int64_t nextPosition() const { return dataEnd() + (size & 1); }
  bool is(std::string_view idText, std::string_view typeText) const {
    return std::string_view(id.data(), id.size()) == idText &&
           std::string_view(reinterpret_cast<const char*>(data.data()), data.size()) == typeText;
  }
};

constexpr std::int64_t kChunkRead = 12;

std::optional<Chunk> chunkAt(const ReadOnlyFile& file, std::int64_t position) {
  std::array<unsigned char, kChunkRead> b{};
  if (file.readAt(position, b) != b.size())
    return std::nullopt;  // the file got shorter since it was opened
  Chunk c;
  c.position = position;
  c.id = fourBytes(std::span(b).first(4));
  c.size = uint32Le(std::span(b).subspan(4, 4));
  std::copy_n(b.begin() + 8, 4, c.data.begin());
  return c;
}

enum class Next { Go, Stop };
enum class Walked { Whole, Damaged };

// Visits the chunks laid end to end from `from` up to `to` (clamped to the file's end),
// while `visit` answers Go. The walk is damaged when it cannot read a chunk, when a chunk
// it goes past runs beyond `to`, or when it would go past more than `most` chunks.
template <typename Visit>
Walked walkChunks(const ReadOnlyFile& file, std::int64_t from, std::int64_t to, std::size_t most,
                  Visit visit) {
  to = std::min(to, file.length());
  std::size_t passed = 0;
  // Each chunk moves the walk on by at least its 8-byte header, so a chunk of size 0 (or
  // any run of them) cannot hold it in place; the count bounds it all the same.
  for (std::int64_t position = from; position + kChunkRead <= to;) {
    const std::optional<Chunk> chunk = chunkAt(file, position);
    if (!chunk)
      return Walked::Damaged;
    if (visit(*chunk) == Next::Stop)
      return Walked::Whole;
    if (chunk->dataEnd() > to || ++passed > most)
      return Walked::Damaged;
    position = chunk->nextPosition();
  }
  return Walked::Whole;
}

// The frame count of the "dmlh" header in the "odml" list `odml`, which ends by `to`.
std::optional<std::uint32_t> dmlhIn(const ReadOnlyFile& file, const Chunk& odml, std::int64_t to) {
  std::optional<std::uint32_t> frames;
  const Walked walked = walkChunks(file, odml.position + kChunkRead, std::min(odml.dataEnd(), to),
                                   kMostHeaderChunks, [&](const Chunk& c) {
                                     if (std::string_view(c.id.data(), c.id.size()) != "dmlh")
                                       return Next::Go;
                                     if (c.size >= 4)
                                       frames = uint32Le(c.data);
                                     return Next::Stop;
                                   });
  return walked == Walked::Whole ? frames : std::nullopt;
}

// The total frame count of the "dmlh" header in the header list of the first RIFF chunk,
// which ends at `firstRiffEnd`.
std::optional<std::uint32_t> dmlhFrameCount(const ReadOnlyFile& file, std::int64_t firstRiffEnd) {
  // "RIFF" size "AVI " "LIST" size "hdrl": only an AVI file of the usual shape is walked.
  std::array<unsigned char, 24> head{};
  if (file.readAt(0, head) != head.size())
    return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  if (text.substr(0, 4) != "RIFF" || text.substr(8, 8) != "AVI LIST" || text.substr(20) != "hdrl")
    return std::nullopt;
  const std::int64_t headerListEnd = 20 + std::int64_t{uint32Le(std::span(head).subspan(16, 4))};
  if (headerListEnd > firstRiffEnd)
    return std::nullopt;

  std::optional<std::uint32_t> frames;
  const Walked walked = walkChunks(file, 24, headerListEnd, kMostHeaderChunks, [&](const Chunk& c) {
    if (!c.is("LIST", "odml"))
      return Next::Go;
    frames = dmlhIn(file, c, headerListEnd);
    return Next::Stop;
  });
  return walked == Walked::Whole ? frames : std::nullopt;
}

}  // namespace

std::optional<ExtendedAviFigures> readExtendedAviFigures(const ReadOnlyFile& file,
                                                         std::uint32_t firstRiffSize,
                                                         std::int32_t headerFrameCount) {
  Chunk first;
  first.size = firstRiffSize;
  const std::int64_t firstEnd = first.dataEnd();

  // The chunks are contiguous from the start of the file, so where the last "RIFF AVIX"
  // chunk ends is the size of them all, headers included.
  std::int64_t end = first.nextPosition();
  std::size_t extensions = 0;
  bool damaged = false;
  const Walked riffChunks =
      walkChunks(file, end, file.length(), kMostRiffChunks, [&](const Chunk& c) {
        if (!c.is("RIFF", "AVIX"))
          return Next::Stop;  // whatever follows the film is not the film's
        if (c.size < 4) {     // too short even for its form type
          damaged = true;
          return Next::Stop;
        }
        ++extensions;
        end = std::min(c.nextPosition(), file.length());  // a missing last pad byte
        return Next::Go;
      });
  if (extensions == 0 || damaged || riffChunks == Walked::Damaged)
    return std::nullopt;

  const std::optional<std::uint32_t> frames = dmlhFrameCount(file, firstEnd);
  if (!frames || *frames == 0 || *frames > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  // The main header counts the first chunk's frames; a total below that is not the film's.
  const auto frameCount = static_cast<std::int32_t>(*frames);
  if (frameCount < headerFrameCount)
    return std::nullopt;
  return ExtendedAviFigures{end, frameCount};
}

}  // namespace kestrova

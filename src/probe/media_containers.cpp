/*
 * Names film containers, tests whether a file ends before its own structure does, and supplies the
 * codec IDs a container defines. The Matroska paths parse EBML element heads, the MP4 family is
 * walked box by box, and both get their bytes through the caller's ReadAt. The names containerName
 * returns are the keys that isCutShort and containerCodecId compare against, so a renamed
 * container must be changed in all three.
 */
#include "probe/media_containers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace kestrova {
namespace {

struct EbmlElement {
  std::uint32_t id = 0;
  std::optional<std::uint64_t> size;  // nullopt: "unknown size"
  std::uint64_t dataStart = 0;
};

// One element head (ID and size, both variable-length) at `position`.
std::optional<EbmlElement> ebmlElementAt(const ReadAt& read, std::uint64_t position) {
  // Room for the longest head accepted: 4 bytes of ID and 8 of size. Near the end of the file
  // fewer may arrive, hence the checks against the count read.
  std::array<unsigned char, 12> b{};
  const std::size_t got = read(position, b);
  if (got < 2)
    return std::nullopt;
  int idLength = 1;
  // The leading zero bits give the length: 0x1A is 00011010, so that ID takes 4 bytes.
  while (idLength <= 4 && !(b[0] & (0x80 >> (idLength - 1))))
    ++idLength;
  if (idLength > 4)
    return std::nullopt;
  EbmlElement e;
  // The length marker stays in the ID, so the constants below compare with all their bytes.
  for (int i = 0; i < idLength; ++i)
    e.id = e.id << 8 | b[i];
  const unsigned char first = b[idLength];
  int sizeLength = 1;
  while (sizeLength <= 8 && !(first & (0x80 >> (sizeLength - 1))))
    ++sizeLength;
  if (sizeLength > 8 || static_cast<std::size_t>(idLength + sizeLength) > got)
    return std::nullopt;
  // Here the marker bit is masked off: 0x81 gives size 1, and the two bytes 0x40 0x02 give 2. If
  // all remaining bits are ones, as in 0xFF, the size is unknown and stays nullopt.
  std::uint64_t size = first & (0xFF >> sizeLength);
  bool allOnes = size == (0xFFu >> sizeLength);
  for (int i = 1; i < sizeLength; ++i) {
    size = size << 8 | b[idLength + i];
    allOnes = allOnes && b[idLength + i] == 0xFF;
  }
  if (!allOnes)
    e.size = size;
  e.dataStart = position + idLength + sizeLength;
  return e;
}

constexpr std::uint32_t kEbmlHeader = 0x1A45DFA3;
constexpr std::uint32_t kDocType = 0x4282;
constexpr std::uint32_t kSegment = 0x18538067;

// The EBML header, when the file starts with one of known size.
std::optional<EbmlElement> ebmlHeader(const ReadAt& read) {
  auto header = ebmlElementAt(read, 0);
  if (!header || header->id != kEbmlHeader || !header->size || *header->size > 4096)
    return std::nullopt;
  return header;
}

// Compares the segment that follows the EBML header with the file's length. Without an accepted
// header nothing can be judged, and a segment of unknown size makes no promise to break; both
// answer false.
bool matroskaCutShort(std::uint64_t fileSize, const ReadAt& read) {
  const auto header = ebmlHeader(read);
  if (!header)
    return false;
  const auto segment = ebmlElementAt(read, header->dataStart + *header->size);
  if (!segment || segment->id != kSegment)
    return true;  // the header promised a segment and the file ends before it
  // Subtraction, so that a huge declared size cannot overflow.
  return segment->size && segment->dataStart <= fileSize &&
         *segment->size > fileSize - segment->dataStart;
}

std::uint64_t bigEndian(std::span<const unsigned char> b) {
  std::uint64_t v = 0;
  for (unsigned char c : b)
    v = v << 8 | c;
  return v;
}

bool boxesCutShort(std::uint64_t fileSize, const ReadAt& read) {
  // A film has a handful of top-level boxes; the walk gives up long before a file of tiny
  // boxes could make it slow.
  std::uint64_t position = 0;
  // The subtraction cannot wrap, because position grows only by sizes already found to fit. A tail
  // of fewer than 8 bytes, too short for a box head, ends the walk without counting as cut.
  for (int boxes = 0; boxes < 1000 && fileSize - position >= 8; ++boxes) {
    std::array<unsigned char, 16> b{};
    if (read(position, b) < 8)
      return true;
    std::uint64_t size = bigEndian(std::span(b).first(4));
    if (size == 0)
      return false;  // the last box runs to the end of the file
    // Size 1 says that the real size is in the 64 bits after the box type, at bytes 8 to 15.
    if (size == 1) {
      if (fileSize - position < 16)
        return true;
      size = bigEndian(std::span(b).subspan(8, 8));
    }
    // The size counts the head itself, so a smaller value is no valid box; stopping here also
    // keeps the walk from creeping forward by a few bytes.
    if (size < 8)
      return false;  // not a box structure we can follow; the library judged the file
    if (size > fileSize - position)
      return true;
    position += size;
  }
  return false;
}

}  // namespace

std::string containerName(std::string_view demuxer, std::string_view majorBrand,
                          std::string_view docType) {
  // The library may list several names, as in "mov,mp4,m4a"; the first decides. Without a comma
  // find gives npos and substr keeps the whole text.
  const std::string_view first = demuxer.substr(0, demuxer.find(','));
  if (first == "matroska")
    return docType == "webm" ? "WebM" : "Matroska";
  if (first == "mov") {
    if (majorBrand == "qt  ")
      return "QuickTime";
    if (majorBrand.starts_with("3g"))
      return "3GP";
    return "MP4";
  }
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"mpeg", "MPEG-PS"}, {"mpegts", "MPEG-TS"}, {"mpegvideo", "MPEG Video"}, {"asf", "ASF"},
      {"ogg", "Ogg"},      {"flv", "FLV"},        {"rm", "RealMedia"},
  };
  for (const auto& [name, ours] : kNames) {
    if (name == first)
      return std::string(ours);
  }
  return std::string(first);
}

std::string matroskaDocType(const ReadAt& read) {
  const auto header = ebmlHeader(read);
  if (!header)
    return {};
  std::uint64_t position = header->dataStart;
  const std::uint64_t end = header->dataStart + *header->size;
  while (position < end) {
    const auto child = ebmlElementAt(read, position);
    if (!child || !child->size || *child->size > end - child->dataStart)
      return {};
    if (child->id == kDocType) {
      std::array<unsigned char, 16> text{};
      const std::size_t n =
          read(child->dataStart, std::span(text).first(std::min<std::size_t>(*child->size, 16)));
      std::string docType(text.begin(), text.begin() + n);
      // Drops NUL padding. For a text of NULs alone find_last_not_of gives npos, and npos + 1 is
      // 0, so the whole text goes.
      docType.erase(docType.find_last_not_of('\0') + 1);
      return docType;
    }
    position = child->dataStart + *child->size;
  }
  return {};
}

bool isCutShort(std::string_view container, std::uint64_t fileSize, const ReadAt& read) {
  if (container == "Matroska" || container == "WebM")
    return matroskaCutShort(fileSize, read);
  if (container == "MP4" || container == "QuickTime" || container == "3GP")
    return boxesCutShort(fileSize, read);
  return false;
}

std::string containerCodecId(std::string_view container, std::string_view codecName,
                             std::uint32_t codecTag) {
  if (container == "Matroska" || container == "WebM") {
    static constexpr std::pair<std::string_view, std::string_view> kMatroska[] = {
        {"h264", "V_MPEG4/ISO/AVC"},
        {"hevc", "V_MPEGH/ISO/HEVC"},
        {"mpeg4", "V_MPEG4/ISO/ASP"},
        {"mpeg2video", "V_MPEG2"},
        {"mpeg1video", "V_MPEG1"},
        {"vp8", "V_VP8"},
        {"vp9", "V_VP9"},
        {"av1", "V_AV1"},
        {"theora", "V_THEORA"},
        {"mjpeg", "V_MJPEG"},
        {"rv10", "V_REAL/RV10"},
        {"rv20", "V_REAL/RV20"},
        {"rv30", "V_REAL/RV30"},
        {"rv40", "V_REAL/RV40"},
        {"prores", "V_PRORES"},
        {"ffv1", "V_FFV1"},
        {"dirac", "V_DIRAC"},
        {"rawvideo", "V_UNCOMPRESSED"},
        {"msmpeg4v3", "V_MS/VFW/FOURCC"},
    };
    for (const auto& [name, id] : kMatroska) {
      if (name == codecName)
        return std::string(id);
    }
    return {};
  }
  if (container == "FLV") {
    static constexpr std::pair<std::string_view, std::string_view> kFlv[] = {
        {"flv1", "2"},     {"flashsv", "3"}, {"vp6f", "4"},  {"vp6a", "5"},
        {"flashsv2", "6"}, {"h264", "7"},    {"hevc", "12"},
    };
    for (const auto& [name, id] : kFlv) {
      if (name == codecName)
        return std::string(id);
    }
    return {};
  }
  // A printable FourCC is far above 255 as a number, so these bounds let through just the one-byte
  // stream types.
  if (container == "MPEG-TS" && codecTag != 0 && codecTag < 256)
    return std::to_string(codecTag);  // the PMT's stream type, e.g. 27 for H.264
  return {};
}

}  // namespace kestrova

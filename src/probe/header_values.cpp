#include "probe/header_values.h"

#include <span>

#include "probe/extended_avi.h"
#include "probe/read_only_file.h"

namespace kestrova {
namespace {

using avi_position::wrapSum;

}  // namespace

AviHeaderValues readAviHeaderValues(const std::string& path) {
  namespace pos = avi_position;
  AviHeaderValues v;
  const ReadOnlyFile file(path);
  if (!file.isOpen())
    return v;

  v.riffSize = file.int32At(pos::kRiffSize);
  v.mainHeaderSize = file.int32At(pos::kMainHeaderSize);
  v.frameTime = file.int32At(pos::kFrameTime);
  v.frameCount = file.int32At(pos::kFrameCount);
  v.width = file.int32At(pos::kWidth);
  v.height = file.int32At(pos::kHeight);
  const std::int32_t s = v.mainHeaderSize;
  v.firstListSize = file.int32At(wrapSum(s, 36));

  // The stream type's last letter and the handler FourCC lie side by side.
  std::array<unsigned char, 5> handler{};
  file.readAt(wrapSum(s, 55), handler);
  v.handlerCount = handler[0];
  v.handler = fourBytes(std::span(handler).subspan(1));

  std::array<unsigned char, 4> compression{};
  file.readAt(pos::kCompression, compression);
  v.compression = fourBytes(compression);

  const std::int32_t l = v.firstListSize;
  v.secondHeaderSize = file.int32At(wrapSum(s, l, 56));
  const std::int32_t h = v.secondHeaderSize;
  v.formatTag = file.uint16At(wrapSum(s, l, h, 68));
  v.audioByteRate = file.int32At(wrapSum(s, l, h, 76));

  // The RIFF size is unsigned in the file; the texts of a file of one RIFF chunk take it
  // signed, as they always have.
  v.extended = readExtendedAviFigures(file, static_cast<std::uint32_t>(v.riffSize), v.frameCount);
  return v;
}

}  // namespace kestrova

// Decodes a picture beside a film with the library's own JPEG and PNG decoders, from the
// file's bytes: no demuxer and no file name reaches the library.
#include "media/poster_decoder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "media/av_handles.h"
#include "media/frame_decoder.h"
#include "media/media_input.h"
#include "probe/poster_finder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/avutil.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace kestrova {
namespace {

// The largest picture decoded, as for frames: 8K UHD.
constexpr std::int64_t kMostPixels = std::int64_t{7680} * 4320;

using av::allocated;
using av::CodecFree;
using av::CodecPtr;
using av::FramePtr;
using av::PacketFree;
using av::PacketPtr;
using av::ScalerFree;

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);
// The last chunk of every PNG file, with its checksum.
constexpr std::string_view kPngEnd("IEND\xAE\x42\x60\x82", 8);

bool isJpeg(std::string_view b) {
  return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF &&
         static_cast<unsigned char>(b[1]) == 0xD8 && static_cast<unsigned char>(b[2]) == 0xFF;
}

// Whether the picture's data runs to its end. JPEG's decoder shows a picture cut short
// as far as it goes and grey below, so the file must close its last scan (FF DA) with the
// end of the picture (FF D9); neither pair occurs inside the compressed data, where every
// FF byte is followed by 00. A thumbnail inside the file's header closes before the
// picture's own scans begin.
bool complete(std::string_view b, AVCodecID codec) {
  if (codec == AV_CODEC_ID_PNG)
    return b.find(kPngEnd) != std::string_view::npos;
  const std::size_t lastScan = b.rfind("\xFF\xDA");
  const std::size_t end = b.rfind("\xFF\xD9");
  return lastScan != std::string_view::npos && end != std::string_view::npos && end > lastScan;
}

// The whole file, which MediaInput opened and found regular; none when it cannot be read.
bool readWhole(const MediaInput& input, std::string& bytes) {
  bytes.resize(input.size());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pread(input.fd(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      break;  // shorter now than when it was opened: read as it is
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return true;
}

// The decoded picture; none when the decoder refuses the bytes.
FramePtr decoded(std::string_view bytes, AVCodecID id) {
  const AVCodec* codec = avcodec_find_decoder(id);
  if (!codec)
    return nullptr;
  const std::unique_ptr<AVCodecContext, CodecFree> decoder(
      allocated(avcodec_alloc_context3(codec)));
  decoder->thread_count = 1;
  decoder->max_pixels = kMostPixels;
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
    return nullptr;
  const std::unique_ptr<AVPacket, PacketFree> packet(allocated(av_packet_alloc()));
  if (av_new_packet(packet.get(), static_cast<int>(bytes.size())) < 0)
    throw std::bad_alloc();
  std::memcpy(packet->data, bytes.data(), bytes.size());
  packet->flags |= AV_PKT_FLAG_KEY;
  FramePtr frame(allocated(av_frame_alloc()));
  if (avcodec_send_packet(decoder.get(), packet.get()) < 0)
    return nullptr;
  int got = avcodec_receive_frame(decoder.get(), frame.get());
  if (got == AVERROR(EAGAIN)) {
    avcodec_send_packet(decoder.get(), nullptr);
    got = avcodec_receive_frame(decoder.get(), frame.get());
  }
  if (got < 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) || frame->decode_error_flags != 0 ||
      frame->width <= 0 || frame->height <= 0 ||
      std::int64_t{frame->width} * frame->height > kMostPixels)
    return nullptr;
  return frame;
}

// The picture scaled to fit the poster's box (never enlarged), 4:2:0 at full range.
FramePtr scaled(const AVFrame& in) {
  const double scale = std::min({1.0, static_cast<double>(kPosterHeight) / in.height,
                                 static_cast<double>(kPosterWidth) / in.width});
  const int width = std::clamp(static_cast<int>(std::lround(in.width * scale)), 1, kPosterWidth);
  const int height = std::clamp(static_cast<int>(std::lround(in.height * scale)), 1, kPosterHeight);
  const std::unique_ptr<SwsContext, ScalerFree> scaler(
      sws_getContext(in.width, in.height, static_cast<AVPixelFormat>(in.format), width, height,
                     AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!scaler)
    return nullptr;
  // JPEG's pictures are at full range, whatever format the decoder gives them in; RGB
  // has no other.
  const AVPixelFormat format = static_cast<AVPixelFormat>(in.format);
  const bool fullRange = in.color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P ||
                         format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
                         format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P;
  const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
  sws_setColorspaceDetails(scaler.get(), coefficients, fullRange ? 1 : 0, coefficients, 1, 0,
                           1 << 16, 1 << 16);
  FramePtr out(allocated(av_frame_alloc()));
  out->format = AV_PIX_FMT_YUV420P;
  out->width = width;
  out->height = height;
  out->color_range = AVCOL_RANGE_JPEG;
  if (av_frame_get_buffer(out.get(), 0) < 0)
    throw std::bad_alloc();
  if (sws_scale(scaler.get(), in.data, in.linesize, 0, in.height, out->data, out->linesize) !=
      height)
    return nullptr;
  return out;
}

}  // namespace

FilmPoster decodeFilmPoster(const std::string& path) {
  FilmPoster out;
  MediaInput input;
  out.problem = input.open(path);
  if (!out.problem.empty())
    return out;
  if (input.size() > kLargestPosterFile) {
    out.problem = "картинка больше " + std::to_string(kLargestPosterFile >> 20) + " МБ";
    return out;
  }
  std::string bytes;
  if (!readWhole(input, bytes)) {
    out.problem = "картинка не читается";
    return out;
  }
  AVCodecID codec = AV_CODEC_ID_NONE;
  if (isJpeg(bytes))
    codec = AV_CODEC_ID_MJPEG;
  else if (std::string_view(bytes).starts_with(kPngSignature))
    codec = AV_CODEC_ID_PNG;
  if (codec == AV_CODEC_ID_NONE) {
    out.problem = "это не картинка JPEG или PNG";
    return out;
  }
  if (!complete(bytes, codec)) {
    out.problem = "картинка обрезана";
    return out;
  }
  const FramePtr picture = decoded(bytes, codec);
  if (!picture) {
    out.problem = "картинка не декодируется";
    return out;
  }
  const FramePtr poster = scaled(*picture);
  std::optional<std::string> jpeg;
  if (poster)
    jpeg = jpegOfPicture(*poster);
  if (!jpeg) {
    out.problem = "картинка не декодируется";
    return out;
  }
  out.width = poster->width;
  out.height = poster->height;
  out.jpeg = std::move(*jpeg);
  return out;
}

}  // namespace kestrova

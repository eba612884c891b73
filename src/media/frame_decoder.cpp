// Decodes key frames with FFmpeg's libraries, scales them with libswscale and encodes
// them with the library's JPEG encoder.
#include "media/frame_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

#include "media/av_handles.h"
#include "media/media_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace kestrova {
namespace {

// Opening the file, and the search for each frame, must each end within this.
constexpr auto kStepLimit = std::chrono::seconds(2);
constexpr int kBufferBytes = 64 * 1024;
// A frame search gives up after this many packets or key frames: a film whose key frames
// are this far apart, or this many black ones in a row, gives the best it has seen.
constexpr int kMostPacketsPerFrame = 4000;
constexpr int kMostKeyFramesPerFrame = 12;
// The spread of brightness (standard deviation of luma, 0–255) below which a frame is
// taken as black or of one colour: fades, title cards, blank credits.
constexpr double kPlainFrameSpread = 10.0;
constexpr int kLargestSide = 16384;
// The largest picture decoded: 8K UHD. Past it a crafted frame header (a 16000×16000 JPEG
// in a small film) would have the decoder allocate and fill hundreds of megabytes.
constexpr std::int64_t kMostPixels = std::int64_t{7680} * 4320;
// JPEG quality on the library's 2 (best) … 31 scale: small thumbnails that still read.
constexpr int kJpegQuality = 5;
// The library's demuxers a film may be read with (AVI included: its frames are decoded
// here, while its header is read by our own rules).
constexpr const char* kDecodedDemuxers = "avi,matroska,mov,mpeg,mpegts,mpegvideo,asf,ogg,flv,rm";

using av::allocated;
using av::CodecFree;
using av::CodecPtr;
using av::FramePtr;
using av::PacketFree;
using av::PacketPtr;
using av::ScalerFree;

// The scaled picture: 4:2:0 at full range, which is what JPEG holds.
struct Picture {
  FramePtr frame;
  double spread = 0;   // standard deviation of its luma
  double seconds = 0;  // from the start of the film
};

double lumaSpread(const AVFrame& f) {
  double sum = 0, squares = 0;
  for (int y = 0; y < f.height; ++y) {
    const std::uint8_t* row = f.data[0] + static_cast<std::ptrdiff_t>(y) * f.linesize[0];
    for (int x = 0; x < f.width; ++x) {
      sum += row[x];
      squares += static_cast<double>(row[x]) * row[x];
    }
  }
  const double n = static_cast<double>(f.width) * f.height;
  const double mean = sum / n;
  return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

class FrameTaker {
 public:
  FrameTaker(AVFormatContext& format, MediaInput& input) : format_(format), input_(input) {}

  // The problem, or empty when the decoder is ready.
  std::string open() {
    const int index = av_find_best_stream(&format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
      return "в файле нет видео";
    stream_ = format_.streams[index];
    const AVCodecParameters& p = *stream_->codecpar;
    if (p.width <= 0 || p.height <= 0 || p.width > kLargestSide || p.height > kLargestSide)
      return "размер кадра не указан";
    if (std::int64_t{p.width} * p.height > kMostPixels)
      return "кадр слишком велик: " + std::to_string(p.width) + "x" + std::to_string(p.height);
    const AVCodec* codec = avcodec_find_decoder(p.codec_id);
    if (!codec)
      return std::string("нет декодера для ") + avcodec_get_name(p.codec_id);
    decoder_.reset(allocated(avcodec_alloc_context3(codec)));
    if (avcodec_parameters_to_context(decoder_.get(), &p) < 0)
      return "параметры видео повреждены";
    // Only key frames are ever shown: the decoder skips the rest, and one thread keeps
    // its memory small while the scan runs several films at once.
    decoder_->skip_frame = AVDISCARD_NONKEY;
    decoder_->thread_count = 1;
    decoder_->max_pixels = kMostPixels;
    if (avcodec_open2(decoder_.get(), codec, nullptr) < 0)
      return "видео не декодируется";
    packet_.reset(allocated(av_packet_alloc()));
    decoded_.reset(allocated(av_frame_alloc()));
    return {};
  }

  // The frame at `fraction` of `seconds`, or nothing when the film gives none there.
  std::optional<Picture> frameAt(double fraction, double seconds) {
    const AVRational tb = stream_->time_base;
    std::int64_t target = av_rescale_q(static_cast<std::int64_t>(fraction * seconds * 1e6),
                                       AVRational{1, 1000000}, tb);
    if (stream_->start_time != AV_NOPTS_VALUE)
      target += stream_->start_time;
    input_.startClock(kStepLimit);
    // The first key frame at or after the point. Near the end there may be none, and a
    // key frame before it stands in: some demuxers (MPEG program streams) guess positions
    // from the bit rate, so the search steps back further when the first guess finds
    // nothing.
    if (avformat_seek_file(&format_, stream_->index, target, target, INT64_MAX, 0) >= 0) {
      if (auto p = search())
        return p;
    }
    for (const double back : {0.0, 2.0, 10.0, seconds}) {
      const std::int64_t earlier = std::max<std::int64_t>(
          target - av_rescale_q(static_cast<std::int64_t>(back * 1e6), AVRational{1, 1000000}, tb),
          stream_->start_time != AV_NOPTS_VALUE ? stream_->start_time : 0);
      input_.startClock(kStepLimit);
      if (avformat_seek_file(&format_, stream_->index, INT64_MIN, earlier, earlier, 0) < 0)
        continue;
      if (auto p = search())
        return p;
      if (input_.expired())
        break;
    }
    return std::nullopt;
  }

 private:
  // Reads on from the demuxer's position to the first key frame that is not plain; keeps
  // the liveliest plain one in case no other comes.
  std::optional<Picture> search() {
    avcodec_flush_buffers(decoder_.get());
    std::optional<Picture> best;
    int keyFrames = 0;
    bool draining = false;
    for (int packets = 0; packets < kMostPacketsPerFrame && !input_.expired(); ++packets) {
      if (!draining) {
        const int read = av_read_frame(&format_, packet_.get());
        if (read < 0) {
          draining = true;
          avcodec_send_packet(decoder_.get(), nullptr);
        } else {
          const bool wanted =
              packet_->stream_index == stream_->index && (packet_->flags & AV_PKT_FLAG_KEY);
          if (wanted)
            avcodec_send_packet(decoder_.get(), packet_.get());
          av_packet_unref(packet_.get());
          if (!wanted)
            continue;
        }
      }
      int got;
      while ((got = avcodec_receive_frame(decoder_.get(), decoded_.get())) == 0) {
        const bool key = decoded_->key_frame || decoded_->pict_type == AV_PICTURE_TYPE_I;
        std::optional<Picture> p;
        if (key && !(decoded_->flags & AV_FRAME_FLAG_CORRUPT))
          p = scaled(*decoded_);
        av_frame_unref(decoded_.get());
        if (!p)
          continue;
        if (p->spread >= kPlainFrameSpread)
          return p;
        if (!best || p->spread > best->spread)
          best = std::move(p);
        if (++keyFrames >= kMostKeyFramesPerFrame)
          return best;
      }
      if (draining && got != AVERROR(EAGAIN))
        break;
    }
    return best;
  }

  std::optional<Picture> scaled(const AVFrame& in) {
    if (in.width <= 0 || in.height <= 0 || in.width > kLargestSide || in.height > kLargestSide)
      return std::nullopt;
    AVRational sar = av_guess_sample_aspect_ratio(&format_, stream_, const_cast<AVFrame*>(&in));
    if (sar.num <= 0 || sar.den <= 0)
      sar = {1, 1};
    // Height for the display aspect (stored width × pixel aspect : stored height), even
    // for 4:2:0, and within reason for a damaged aspect.
    const double shownWidth = static_cast<double>(in.width) * sar.num / sar.den;
    int height = static_cast<int>(std::lround(kFrameWidth * in.height / shownWidth / 2)) * 2;
    height = std::clamp(height, 2, 4 * kFrameWidth);
    scaler_.reset(sws_getCachedContext(scaler_.release(), in.width, in.height,
                                       static_cast<AVPixelFormat>(in.format), kFrameWidth, height,
                                       AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler_)
      return std::nullopt;
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(scaler_.get(), coefficients,
                             in.color_range == AVCOL_RANGE_JPEG ? 1 : 0, coefficients, 1, 0,
                             1 << 16, 1 << 16);
    Picture out{FramePtr(allocated(av_frame_alloc())), 0};
    out.frame->format = AV_PIX_FMT_YUV420P;
    out.frame->width = kFrameWidth;
    out.frame->height = height;
    out.frame->color_range = AVCOL_RANGE_JPEG;
    if (av_frame_get_buffer(out.frame.get(), 0) < 0)
      throw std::bad_alloc();
    if (sws_scale(scaler_.get(), in.data, in.linesize, 0, in.height, out.frame->data,
                  out.frame->linesize) != height)
      return std::nullopt;
    out.spread = lumaSpread(*out.frame);
    std::int64_t pts = in.best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
      if (stream_->start_time != AV_NOPTS_VALUE)
        pts -= stream_->start_time;
      out.seconds = std::max(0.0, static_cast<double>(pts) * av_q2d(stream_->time_base));
    }
    return out;
  }

  AVFormatContext& format_;
  MediaInput& input_;
  AVStream* stream_ = nullptr;
  CodecPtr decoder_;
  PacketPtr packet_;
  FramePtr decoded_;
  std::unique_ptr<SwsContext, ScalerFree> scaler_;
};

}  // namespace

std::optional<std::string> jpegOfPicture(const AVFrame& picture) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  if (!codec)
    return std::nullopt;
  const CodecPtr encoder(allocated(avcodec_alloc_context3(codec)));
  encoder->width = picture.width;
  encoder->height = picture.height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->color_range = AVCOL_RANGE_JPEG;
  encoder->time_base = {1, 25};
  encoder->flags |= AV_CODEC_FLAG_QSCALE;
  encoder->global_quality = FF_QP2LAMBDA * kJpegQuality;
  encoder->thread_count = 1;
  // Full-range 4:2:0 is what JPEG holds; older libraries call it "unofficial" unless the
  // deprecated YUVJ format is used.
  encoder->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
  if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
    return std::nullopt;
  const FramePtr frame(allocated(av_frame_clone(&picture)));
  frame->quality = encoder->global_quality;
  frame->pict_type = AV_PICTURE_TYPE_I;
  if (avcodec_send_frame(encoder.get(), frame.get()) < 0)
    return std::nullopt;
  const PacketPtr packet(allocated(av_packet_alloc()));
  if (avcodec_receive_packet(encoder.get(), packet.get()) < 0)
    return std::nullopt;
  return std::string(reinterpret_cast<const char*>(packet->data),
                     static_cast<std::size_t>(packet->size));
}

FilmFrames decodeFilmFrames(const std::string& path) {
  FilmFrames out;
  MediaInput input;
  out.problem = input.open(path);
  if (!out.problem.empty())
    return out;
  input.startClock(kStepLimit);
  input.formatContext(kBufferBytes);
  int opened = 0;
  const MediaFormat format = input.openFormat(nullptr, kDecodedDemuxers, opened);
  if (!format) {
    out.problem =
        opened == AVERROR_EXIT ? "файл не прочитан за 2 с" : "это не видеофайл известного формата";
    return out;
  }
  if (avformat_find_stream_info(format.get(), nullptr) < 0 || input.expired()) {
    out.problem = input.expired() ? "файл не прочитан за 2 с" : "заголовок повреждён";
    return out;
  }
  const double seconds = durationOf(*format);
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    out.problem = "продолжительность не указана";
    return out;
  }

  FrameTaker taker(*format, input);
  if (std::string problem = taker.open(); !problem.empty()) {
    out.problem = std::move(problem);
    return out;
  }
  for (const int percent : kFramePercents) {
    const std::optional<Picture> picture = taker.frameAt(percent / 100.0, seconds);
    std::optional<std::string> jpeg;
    if (picture)
      jpeg = jpegOfPicture(*picture->frame);
    if (!jpeg) {
      out.frames.clear();
      out.problem = input.expired() ? "кадр на " + std::to_string(percent) + " % не найден за 2 с"
                                    : "кадр на " + std::to_string(percent) + " % не декодируется";
      return out;
    }
    out.frames.push_back(
        {picture->frame->width, picture->frame->height, picture->seconds, std::move(*jpeg)});
  }
  return out;
}

}  // namespace kestrova

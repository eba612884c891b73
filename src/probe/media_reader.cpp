// The one file that uses FFmpeg's libraries: it turns a container's header into
// MediaFacts and nothing more.
#include "probe/media_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>

#include "probe/media_containers.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
}

namespace kestrova {
namespace {

using Clock = std::chrono::steady_clock;

// No probe of one file may take longer than this, whatever the file holds.
constexpr auto kTimeLimit = std::chrono::seconds(2);
// Bytes the library may read to recognise the container and to find the streams of a
// container without a header of streams (MPEG program and transport streams): enough for
// several seconds of a DVD's stream, far less than a film.
constexpr std::int64_t kProbeBytes = 2 << 20;
constexpr std::int64_t kAnalyzeMicroseconds = 3 * AV_TIME_BASE;
constexpr int kBufferBytes = 32 * 1024;
constexpr int kFramesForRate = 5;
// Durations and frame rates past these are damaged headers, not films.
constexpr double kLongestFilmSeconds = 1000000;
constexpr double kHighestFrameRate = 1000;
constexpr int kLargestFrameSide = 32768;

// The file, read through our own reads so that the library sees only this one regular
// file: no protocol, no file name it could interpret, no other file it could open.
struct Source {
  int fd = -1;
  std::int64_t position = 0;
  Clock::time_point deadline;

  bool expired() const { return Clock::now() > deadline; }
};

std::size_t readFully(int fd, std::uint64_t position, std::span<unsigned char> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(position + done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

int readPacket(void* opaque, std::uint8_t* buffer, int size) {
  auto* s = static_cast<Source*>(opaque);
  if (s->expired())
    return AVERROR_EXIT;
  for (;;) {
    const ssize_t n = ::pread(s->fd, buffer, static_cast<std::size_t>(size), s->position);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return AVERROR(errno);
    if (n == 0)
      return AVERROR_EOF;
    s->position += n;
    return static_cast<int>(n);
  }
}

std::int64_t seekTo(void* opaque, std::int64_t offset, int whence) {
  auto* s = static_cast<Source*>(opaque);
  struct stat st {};
  // The size is asked afresh: a file that grows or shrinks while read is read as it is.
  if (whence & AVSEEK_SIZE)
    return ::fstat(s->fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : AVERROR(errno);
  whence &= ~AVSEEK_FORCE;
  std::int64_t base = 0;
  if (whence == SEEK_CUR) {
    base = s->position;
  } else if (whence == SEEK_END) {
    if (::fstat(s->fd, &st) != 0)
      return AVERROR(errno);
    base = st.st_size;
  } else if (whence != SEEK_SET) {
    return AVERROR(EINVAL);
  }
  if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
    return AVERROR(EINVAL);
  s->position = base + offset;
  return s->position;
}

int interrupted(void* opaque) {
  return static_cast<const Source*>(opaque)->expired() ? 1 : 0;
}

// Demuxers such as HLS or a QuickTime reference movie open further files or addresses
// named inside the file; a film's header never needs to.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0)
      ::close(fd);
  }
};

struct IoContextFree {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

struct FormatClose {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};

std::string openProblem(int error) {
  switch (error) {
    case ENOENT:
      return "файл не найден";
    case EACCES:
    case EPERM:
      return "нет доступа к файлу";
    case EISDIR:
      return "это папка, а не файл";
    default:
      return std::string("ошибка чтения (") + std::strerror(error) + ")";
  }
}

MediaStreamFacts streamFacts(const AVCodecParameters& p) {
  MediaStreamFacts s;
  s.codecName = avcodec_get_name(p.codec_id);
  if (const AVCodecDescriptor* d = avcodec_descriptor_get(p.codec_id); d && d->long_name)
    s.codecLongName = d->long_name;
  s.codecTag = p.codec_tag;
  s.bitRate = p.bit_rate > 0 ? p.bit_rate : 0;
  return s;
}

const AVStream* firstStream(const AVFormatContext& f, AVMediaType type) {
  for (unsigned i = 0; i < f.nb_streams; ++i) {
    const AVStream* st = f.streams[i];
    if (st->codecpar->codec_type == type && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
      return st;
  }
  return nullptr;
}

double rateOf(AVRational r) {
  return r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
}

double frameRateOf(const AVStream& st, std::string_view demuxer) {
  double rate = rateOf(st.avg_frame_rate);
  if (rate <= 0)
    rate = rateOf(st.r_frame_rate);
  // Ogg's video streams (Theora) count time in frames: the time base is the frame
  // duration their header states.
  if (rate <= 0 && demuxer == "ogg" && st.time_base.num > 0)
    rate = rateOf(av_inv_q(st.time_base));
  return rate > 0 && rate <= kHighestFrameRate ? rate : 0;
}

double durationOf(const AVFormatContext& f) {
  if (f.duration != AV_NOPTS_VALUE && f.duration > 0)
    return static_cast<double>(f.duration) / AV_TIME_BASE;
  double longest = 0;
  for (unsigned i = 0; i < f.nb_streams; ++i) {
    const AVStream* st = f.streams[i];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      longest = std::max(longest, static_cast<double>(st->duration) * av_q2d(st->time_base));
  }
  return longest;
}

// Whether the header alone leaves something of the film unknown, so that packets must be
// read: containers whose streams appear only in the data (MPEG, FLV), or a missing size,
// rate, duration or audio codec.
bool needsPackets(const AVFormatContext& f) {
  if (f.ctx_flags & AVFMTCTX_NOHEADER)
    return true;
  const AVStream* video = firstStream(f, AVMEDIA_TYPE_VIDEO);
  if (!video || video->codecpar->width <= 0 || video->codecpar->height <= 0 ||
      frameRateOf(*video, f.iformat->name) <= 0 || durationOf(f) <= 0)
    return true;
  const AVStream* audio = firstStream(f, AVMEDIA_TYPE_AUDIO);
  return audio && audio->codecpar->codec_id == AV_CODEC_ID_NONE;
}

// MPEG-1 and MPEG-2 video carry a bit rate field in their sequence header, which the
// library reports once it has parsed one; it is the encoder's ceiling (or 0x3FFFF for
// "variable"), not the stream's rate, so only a rate the container states is taken.
bool parserRateIsCeiling(AVCodecID id) {
  return id == AV_CODEC_ID_MPEG1VIDEO || id == AV_CODEC_ID_MPEG2VIDEO;
}

void quietLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

MediaRead readMediaFacts(const std::string& path) {
  quietLibrary();
  MediaRead out;
  const FileCloser file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) {
    out.problem = openProblem(errno);
    return out;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    out.problem = openProblem(errno);
    return out;
  }
  if (S_ISDIR(st.st_mode)) {
    out.problem = "это папка, а не видеофайл";
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.problem = "это не обычный файл";
    return out;
  }
  if (st.st_size == 0) {
    out.problem = "файл пуст";
    return out;
  }
  const auto fileSize = static_cast<std::uint64_t>(st.st_size);

  Source source{file.fd, 0, Clock::now() + kTimeLimit};
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  if (!buffer)
    throw std::bad_alloc();
  std::unique_ptr<AVIOContext, IoContextFree> io(
      avio_alloc_context(buffer, kBufferBytes, 0, &source, readPacket, nullptr, seekTo));
  if (!io) {
    av_free(buffer);
    throw std::bad_alloc();
  }

  AVFormatContext* raw = avformat_alloc_context();
  if (!raw)
    throw std::bad_alloc();
  raw->pb = io.get();
  raw->flags |= AVFMT_FLAG_CUSTOM_IO;
  raw->interrupt_callback = {interrupted, &source};
  raw->io_open = refuseNestedOpen;
  raw->probesize = kProbeBytes;
  raw->max_analyze_duration = kAnalyzeMicroseconds;
  // The library reads 20 frames of a stream without a stated rate to estimate it; a
  // program or transport stream's 90 kHz time stamps give the same rate from 5, and each
  // frame read may be a frame decoded.
  raw->fps_probe_size = kFramesForRate;
  // Recognising the format first keeps "not a film container" apart from "a damaged one".
  const AVInputFormat* recognised = nullptr;
  const int score = av_probe_input_buffer2(io.get(), &recognised, "", nullptr, 0, 1 << 20);
  if (score < 0 || !recognised || av_match_list(recognised->name, kFilmDemuxers, ',') <= 0) {
    avformat_free_context(raw);
    out.problem = score == AVERROR_EXIT ? "заголовок не прочитан за 2 с"
                                        : "это не видеофайл известного формата";
    return out;
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", kFilmDemuxers, 0);
  const int opened = avformat_open_input(&raw, nullptr, recognised, &options);
  av_dict_free(&options);
  if (opened < 0) {
    // avformat_open_input frees the context on failure.
    out.problem = opened == AVERROR_EXIT ? "заголовок не прочитан за 2 с"
                                         : "заголовок повреждён или файл обрезан";
    return out;
  }
  const std::unique_ptr<AVFormatContext, FormatClose> format(raw);

  const ReadAt readAt = [&](std::uint64_t position, std::span<unsigned char> bytes) {
    return readFully(file.fd, position, bytes);
  };
  const AVDictionaryEntry* brand = av_dict_get(format->metadata, "major_brand", nullptr, 0);
  MediaFacts& facts = out.facts;
  facts.container =
      containerName(format->iformat->name, brand ? brand->value : "", matroskaDocType(readAt));
  facts.sizeBytes = fileSize;
  if (isCutShort(facts.container, fileSize, readAt)) {
    out.problem = "файл обрезан";
    return out;
  }

  std::int64_t headerVideoRate = 0;
  if (const AVStream* v = firstStream(*format, AVMEDIA_TYPE_VIDEO))
    headerVideoRate = v->codecpar->bit_rate;
  if (needsPackets(*format)) {
    const int found = avformat_find_stream_info(format.get(), nullptr);
    if (found == AVERROR_EXIT || source.expired()) {
      out.problem = "заголовок не прочитан за 2 с";
      return out;
    }
  }

  const AVStream* video = firstStream(*format, AVMEDIA_TYPE_VIDEO);
  if (!video) {
    out.problem = "в файле нет видео";
    return out;
  }
  const AVCodecParameters& vp = *video->codecpar;
  if (vp.width <= 0 || vp.height <= 0) {
    out.problem = "размер кадра не указан";
    return out;
  }
  if (vp.width > kLargestFrameSide || vp.height > kLargestFrameSide) {
    out.problem = "размер кадра неправдоподобен";
    return out;
  }
  facts.durationSeconds = durationOf(*format);
  if (!(facts.durationSeconds > 0)) {
    out.problem = "продолжительность не указана";
    return out;
  }
  if (facts.durationSeconds > kLongestFilmSeconds) {
    out.problem = "продолжительность неправдоподобна";
    return out;
  }
  facts.video = streamFacts(vp);
  if (parserRateIsCeiling(vp.codec_id))
    facts.video.bitRate = headerVideoRate > 0 ? headerVideoRate : 0;
  facts.width = vp.width;
  facts.height = vp.height;
  facts.frameRate = frameRateOf(*video, format->iformat->name);
  if (const AVStream* audio = firstStream(*format, AVMEDIA_TYPE_AUDIO)) {
    facts.hasAudio = true;
    facts.audio = streamFacts(*audio->codecpar);
    const AVCodecParameters& ap = *audio->codecpar;
    const int bitsPerSample = av_get_bits_per_sample(ap.codec_id);
    if (facts.audio.bitRate == 0 && bitsPerSample > 0)
      facts.audio.bitRate =
          static_cast<std::int64_t>(bitsPerSample) * ap.sample_rate * ap.ch_layout.nb_channels;
  }
  return out;
}

}  // namespace kestrova

// Turns a container's header, read with FFmpeg's libraries, into MediaFacts and nothing
// more.
#include "media/media_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "media/media_input.h"
#include "probe/media_containers.h"
#include "probe/read_only_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
}

namespace kestrova {
namespace {

// No probe of one file may take longer than this, whatever the file holds.
constexpr auto kTimeLimit = std::chrono::seconds(2);
constexpr int kBufferBytes = 32 * 1024;
constexpr int kFramesForRate = 5;
// Durations and frame rates past these are damaged headers, not films.
constexpr double kLongestFilmSeconds = 1000000;
constexpr double kHighestFrameRate = 1000;
constexpr int kLargestFrameSide = 32768;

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

// Recognises the file as one of the film containers and opens it; on failure `problem`
// says why. Recognising the format first keeps "not a film container" apart from "a
// damaged one".
MediaFormat openFilmContainer(MediaInput& input, std::string& problem) {
  AVFormatContext* raw = input.formatContext(kBufferBytes);
  // The library reads 20 frames of a stream without a stated rate to estimate it; a
  // program or transport stream's 90 kHz time stamps give the same rate from 5, and each
  // frame read may be a frame decoded.
  raw->fps_probe_size = kFramesForRate;
  const AVInputFormat* recognised = nullptr;
  const int score = av_probe_input_buffer2(raw->pb, &recognised, "", nullptr, 0, 1 << 20);
  if (score < 0 || !recognised || av_match_list(recognised->name, kFilmDemuxers, ',') <= 0) {
    problem = score == AVERROR_EXIT ? "заголовок не прочитан за 2 с"
                                    : "это не видеофайл известного формата";
    return nullptr;
  }
  int opened = 0;
  MediaFormat format = input.openFormat(recognised, kFilmDemuxers, opened);
  if (!format) {
    problem = opened == AVERROR_EXIT ? "заголовок не прочитан за 2 с"
                                     : "заголовок повреждён или файл обрезан";
  }
  return format;
}

// The film's video facts and duration, or why it has none worth taking (UTF-8).
std::string takeVideoFacts(const AVFormatContext& format, std::int64_t headerVideoRate,
                           MediaFacts& facts) {
  const AVStream* video = firstStream(format, AVMEDIA_TYPE_VIDEO);
  if (!video)
    return "в файле нет видео";
  const AVCodecParameters& vp = *video->codecpar;
  if (vp.width <= 0 || vp.height <= 0)
    return "размер кадра не указан";
  if (vp.width > kLargestFrameSide || vp.height > kLargestFrameSide)
    return "размер кадра неправдоподобен";
  facts.durationSeconds = durationOf(format);
  if (!(facts.durationSeconds > 0))
    return "продолжительность не указана";
  if (facts.durationSeconds > kLongestFilmSeconds)
    return "продолжительность неправдоподобна";
  facts.video = streamFacts(vp);
  if (parserRateIsCeiling(vp.codec_id))
    facts.video.bitRate = headerVideoRate > 0 ? headerVideoRate : 0;
  facts.width = vp.width;
  facts.height = vp.height;
  facts.frameRate = frameRateOf(*video, format.iformat->name);
  return {};
}

// The first audio stream's facts, its rate reckoned from the samples when none is stated.
void takeAudioFacts(const AVFormatContext& format, MediaFacts& facts) {
  const AVStream* audio = firstStream(format, AVMEDIA_TYPE_AUDIO);
  if (!audio)
    return;
  facts.hasAudio = true;
  facts.audio = streamFacts(*audio->codecpar);
  const AVCodecParameters& ap = *audio->codecpar;
  const int bitsPerSample = av_get_bits_per_sample(ap.codec_id);
  if (facts.audio.bitRate == 0 && bitsPerSample > 0)
    facts.audio.bitRate =
        static_cast<std::int64_t>(bitsPerSample) * ap.sample_rate * ap.ch_layout.nb_channels;
}

// The first of the tags `keys` that holds a text, cut to kLongestMediaTag bytes at a
// character's start. Keys match in any letter case, as Matroska writes them in capitals.
std::string tagOf(const AVDictionary* metadata, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const AVDictionaryEntry* e = av_dict_get(metadata, key, nullptr, 0);
    if (!e || !e->value || !*e->value)
      continue;
    std::string text = e->value;
    if (text.size() > kLongestMediaTag) {
      std::size_t cut = kLongestMediaTag;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
      text.resize(cut);
    }
    return text;
  }
  return {};
}

// The container's tags of the film as a whole. "creation_time" is when the file was made,
// not the film, and is no year of it.
MediaTags tagsOf(const AVFormatContext& format) {
  MediaTags tags;
  tags.date = tagOf(format.metadata, {"date", "year", "date_released"});
  tags.genre = tagOf(format.metadata, {"genre"});
  tags.comment = tagOf(format.metadata, {"comment", "description", "synopsis"});
  return tags;
}

}  // namespace

MediaRead readMediaFacts(const std::string& path) {
  MediaRead out;
  MediaInput input;
  out.problem = input.open(path);
  if (!out.problem.empty())
    return out;
  const std::uint64_t fileSize = input.size();
  input.startClock(kTimeLimit);
  const MediaFormat format = openFilmContainer(input, out.problem);
  if (!format)
    return out;

  const ReadAt readAt = [&](std::uint64_t position, std::span<unsigned char> bytes) {
    return preadFully(input.fd(), position, bytes);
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
    if (found == AVERROR_EXIT || input.expired()) {
      out.problem = "заголовок не прочитан за 2 с";
      return out;
    }
  }
  out.problem = takeVideoFacts(*format, headerVideoRate, facts);
  if (out.problem.empty()) {
    takeAudioFacts(*format, facts);
    facts.tags = tagsOf(*format);
  }
  return out;
}

}  // namespace kestrova

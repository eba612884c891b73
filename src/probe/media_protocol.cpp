/*
 * Encodes and decodes the messages exchanged with the media worker: requests, film facts, frames
 * and posters. Writer and Reader define the byte layout, and each encode function has a parse
 * function that reads the same fields in the same order, so a field added to one must be added to
 * the other. The parsers accept a body only when it is consumed exactly and its values pass their
 * checks; otherwise they return nullopt. framedMessage puts a length before a finished body.
 */
#include "probe/media_protocol.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace kestrova {
namespace {

// Numbers little-endian, texts and bytes as a 4-byte length and the bytes.
class Writer {
 public:
  Writer& u8(std::uint8_t v) {
    out_ += static_cast<char>(v);
    return *this;
  }
  Writer& u32(std::uint32_t v) {
    // Shifting puts the low byte first whatever the host's byte order: 258 is written as 02 01 00
    // 00.
    for (int i = 0; i < 4; ++i)
      out_ += static_cast<char>(v >> (8 * i) & 0xFF);
    return *this;
  }
  Writer& u64(std::uint64_t v) {
    u32(static_cast<std::uint32_t>(v));
    return u32(static_cast<std::uint32_t>(v >> 32));
  }
  Writer& f64(double v) { return u64(std::bit_cast<std::uint64_t>(v)); }
  Writer& text(std::string_view s) {
    u32(static_cast<std::uint32_t>(s.size()));
    out_ += s;
    return *this;
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads what Writer wrote; once a read runs past the end every later read fails too.
class Reader {
 public:
  // Holds a view, not a copy: the body must outlive the Reader. What text() returns is a copy and
  // may outlive both.
  explicit Reader(std::string_view in) : rest_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return ok_ && rest_.empty(); }

  std::uint8_t u8() { return static_cast<std::uint8_t>(take(1).value_or("\0")[0]); }
  std::uint32_t u32() {
    const auto b = take(4);
    std::uint32_t v = 0;
    for (int i = 0; b && i < 4; ++i)
      v |= std::uint32_t{static_cast<unsigned char>((*b)[static_cast<std::size_t>(i)])} << (8 * i);
    return v;
  }
  std::uint64_t u64() {
    // The halves are read in two statements because the order in which the operands of | are
    // evaluated is not fixed, and the low half comes first in the body.
    const std::uint64_t low = u32();
    return low | std::uint64_t{u32()} << 32;
  }
  double f64() { return std::bit_cast<double>(u64()); }
  std::string text() {
    const std::uint32_t n = u32();
    return std::string(take(n).value_or(std::string_view()));
  }

 private:
  // The length is tested before anything is cut or copied, so a false length neither runs past the
  // body nor allocates memory for it. After a failure ok_ stays false, and u32() gives 0 and
  // text() an empty string.
  std::optional<std::string_view> take(std::size_t n) {
    if (!ok_ || n > rest_.size()) {
      ok_ = false;
      return std::nullopt;
    }
    const std::string_view part = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return part;
  }
  std::string_view rest_;
  bool ok_ = true;
};

void writeStream(Writer& w, const MediaStreamFacts& s) {
  w.text(s.codecName)
      .text(s.codecLongName)
      .u32(s.codecTag)
      .u64(static_cast<std::uint64_t>(s.bitRate));
}

MediaStreamFacts readStream(Reader& r) {
  MediaStreamFacts s;
  s.codecName = r.text();
  s.codecLongName = r.text();
  s.codecTag = r.u32();
  s.bitRate = static_cast<std::int64_t>(r.u64());
  return s;
}

// The ranges the probe itself keeps to; a worker that says otherwise is not believed.
bool plausible(const MediaFacts& f) {
  constexpr int kLargestSide = 32768;
  // isfinite is needed beside the comparisons because infinity passes "> 0". Widths and heights
  // above the int range come out of the cast negative and fail here too.
  return std::isfinite(f.durationSeconds) && f.durationSeconds > 0 && f.width > 0 && f.height > 0 &&
         f.width <= kLargestSide && f.height <= kLargestSide && std::isfinite(f.frameRate) &&
         f.frameRate >= 0 && f.video.bitRate >= 0 && f.audio.bitRate >= 0 && !f.container.empty() &&
         f.tags.date.size() <= kLongestMediaTag && f.tags.genre.size() <= kLongestMediaTag &&
         f.tags.comment.size() <= kLongestMediaTag;
}

}  // namespace

std::string encodeRequest(const MediaRequest& request) {
  Writer w;
  w.u8(static_cast<std::uint8_t>(request.kind)).u32(request.cpuSeconds).text(request.path);
  return w.take();
}

std::optional<MediaRequest> parseRequest(std::string_view body) {
  Reader r(body);
  MediaRequest request;
  const char kind = static_cast<char>(r.u8());
  request.cpuSeconds = r.u32();
  request.path = r.text();
  // Nothing read is used until the whole body is known to fit. The path may hold no NUL, which
  // would end it early as a C string.
  if (!r.atEnd() || request.path.size() > kLongestMediaPath ||
      request.path.find('\0') != std::string::npos)
    return std::nullopt;
  // Only the listed bytes are cast to the enum.
  switch (kind) {
    case 'M':
    case 'D':
    case 'F':
    case 'P':
      request.kind = static_cast<MediaRequestKind>(kind);
      return request;
    default:
      return std::nullopt;
  }
}

std::string encodeMediaRead(const MediaRead& read) {
  Writer w;
  w.text(read.problem);
  // A failed read is sent as the problem text alone; parseMediaRead expects nothing after it.
  if (!read.ok())
    return w.take();
  const MediaFacts& f = read.facts;
  w.text(f.container).u64(f.sizeBytes).f64(f.durationSeconds);
  writeStream(w, f.video);
  w.u32(static_cast<std::uint32_t>(f.width)).u32(static_cast<std::uint32_t>(f.height));
  w.f64(f.frameRate).u8(f.hasAudio ? 1 : 0);
  writeStream(w, f.audio);
  w.text(f.title).text(f.tags.date).text(f.tags.genre).text(f.tags.comment);
  return w.take();
}

std::optional<MediaRead> parseMediaRead(std::string_view body) {
  Reader r(body);
  MediaRead read;
  read.problem = r.text();
  // This must come before the test of the problem: a read that runs out leaves that text empty,
  // which read.ok() would take for success.
  if (!r.ok())
    return std::nullopt;
  if (!read.ok())
    return r.atEnd() ? std::optional(read) : std::nullopt;
  MediaFacts& f = read.facts;
  f.container = r.text();
  f.sizeBytes = r.u64();
  f.durationSeconds = r.f64();
  f.video = readStream(r);
  f.width = static_cast<int>(r.u32());
  f.height = static_cast<int>(r.u32());
  f.frameRate = r.f64();
  f.hasAudio = r.u8() != 0;
  f.audio = readStream(r);
  f.title = r.text();
  f.tags.date = r.text();
  f.tags.genre = r.text();
  f.tags.comment = r.text();
  if (!r.atEnd() || !plausible(f))
    return std::nullopt;
  return read;
}

std::string encodeFilmFrames(const FilmFrames& frames) {
  Writer w;
  w.text(frames.problem).u32(static_cast<std::uint32_t>(frames.frames.size()));
  for (const FilmFrame& f : frames.frames) {
    w.u32(static_cast<std::uint32_t>(f.width)).u32(static_cast<std::uint32_t>(f.height));
    w.f64(f.seconds).text(f.jpeg);
  }
  return w.take();
}

std::optional<FilmFrames> parseFilmFrames(std::string_view body) {
  Reader r(body);
  FilmFrames out;
  out.problem = r.text();
  const std::uint32_t count = r.u32();
  // Frames and a problem exclude each other; frames come all six or not at all.
  if (!r.ok() || (out.ok() ? count != kFramePercents.size() : count != 0))
    return std::nullopt;
  // The count was checked above, so a body cannot make this loop longer than kFramePercents.
  for (std::uint32_t i = 0; i < count; ++i) {
    FilmFrame f;
    f.width = static_cast<int>(r.u32());
    f.height = static_cast<int>(r.u32());
    f.seconds = r.f64();
    f.jpeg = r.text();
    if (!r.ok() || f.width != kFrameWidth || f.height <= 0 || f.height > 4 * kFrameWidth ||
        !std::isfinite(f.seconds) || f.seconds < 0 || f.jpeg.empty())
      return std::nullopt;
    out.frames.push_back(std::move(f));
  }
  // Bytes left over mean that the two sides disagree on the layout.
  if (!r.atEnd())
    return std::nullopt;
  return out;
}

std::string encodeFilmPoster(const FilmPoster& poster) {
  Writer w;
  w.text(poster.problem);
  if (poster.ok())
    w.u32(static_cast<std::uint32_t>(poster.width))
        .u32(static_cast<std::uint32_t>(poster.height))
        .text(poster.jpeg);
  return w.take();
}

std::optional<FilmPoster> parseFilmPoster(std::string_view body) {
  Reader r(body);
  FilmPoster out;
  out.problem = r.text();
  if (!r.ok())
    return std::nullopt;
  // A body that ends early leaves zeros here, which the size checks reject; one that ends within
  // the picture gives an empty text, rejected by its length.
  if (out.ok()) {
    out.width = static_cast<int>(r.u32());
    out.height = static_cast<int>(r.u32());
    out.jpeg = r.text();
    // A poster is a JPEG picture within its box, nothing else.
    if (out.width <= 0 || out.width > kPosterWidth || out.height <= 0 ||
        out.height > kPosterHeight || out.jpeg.size() < 3 ||
        static_cast<unsigned char>(out.jpeg[0]) != 0xFF ||
        static_cast<unsigned char>(out.jpeg[1]) != 0xD8)
      return std::nullopt;
  }
  if (!r.atEnd())
    return std::nullopt;
  return out;
}

// The length leaves out its own four bytes: the body "abc" becomes 03 00 00 00 61 62 63.
std::string framedMessage(std::string_view body) {
  Writer w;
  w.u32(static_cast<std::uint32_t>(body.size()));
  return w.take().append(body);
}

}  // namespace kestrova

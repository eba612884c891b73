#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// FFmpeg's types, named only: the library's headers stay inside the probe's .cpp files.
struct AVFormatContext;
struct AVInputFormat;

namespace kestrova {

struct MediaFormatClose {
  void operator()(AVFormatContext* format) const;
};
// The film's duration in seconds: the container's, else its longest stream's; 0 when
// neither is known.
double durationOf(const AVFormatContext& format);

// A format context opened on a MediaInput; it must go before its input does.
using MediaFormat = std::unique_ptr<AVFormatContext, MediaFormatClose>;

// A film file handed to FFmpeg's demuxers through our own positioned reads, so that the
// library sees only this one regular file: no protocol, no file name it could interpret,
// no other file it could open (a playlist or a reference movie names others). Every read
// and every wait of the library ends at a deadline the caller sets.
class MediaInput {
 public:
  using Clock = std::chrono::steady_clock;

  MediaInput();
  ~MediaInput();
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;

  // Opens the file at `path` (UTF-8): empty when it is a regular file with something in
  // it, otherwise why not, for the user.
  std::string open(const std::string& path);
  int fd() const;
  std::uint64_t size() const { return size_; }

  // Gives what follows `limit` from now: past it reads fail and the library gives up.
  void startClock(Clock::duration limit);
  bool expired() const;

  // A format context reading the file through a buffer of `bufferBytes`, with nested opens
  // refused, the interrupt at the deadline and the search for streams bounded (2 MB, 3 s of
  // the film). Not opened yet, so the caller may set more and recognise the format first;
  // the input frees it unless openFormat opens it. Throws std::bad_alloc.
  AVFormatContext* formatContext(int bufferBytes);

  // Opens the context with only the demuxers in `whitelist` (names separated by commas),
  // as `format` when the caller recognised it. On failure returns nothing, with the
  // library's error in `error`.
  MediaFormat openFormat(const AVInputFormat* format, const char* whitelist, int& error);

 private:
  struct Source;
  std::unique_ptr<Source> source_;
  std::uint64_t size_ = 0;
};

}  // namespace kestrova

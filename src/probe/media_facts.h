#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrova {

// One stream as the media library describes it, in the library's own terms.
struct MediaStreamFacts {
  std::string codecName;       // the library's short codec name: "h264", "mp2", "pcm_s16le"…
  std::string codecLongName;   // its long name, for codecs our table does not know
  std::uint32_t codecTag = 0;  // the container's tag: a FourCC, or a number such as a TS type
  std::int64_t bitRate = 0;    // bits per second as stated; 0 when not stated
};

// The longest tag the worker passes on; a longer one is cut.
inline constexpr std::size_t kLongestMediaTag = 16 * 1024;

// What the container's own tags say of the film, as the tags hold it (UTF-8 in every
// container the media reader takes); each empty when the container has no such tag. The
// title tag is not among them: encoders and rippers fill it with anything.
struct MediaTags {
  std::string date;     // "date", "year" or "date_released": "1979", "1979-05-25"…
  std::string genre;    // "genre"
  std::string comment;  // "comment", else "description" or "synopsis"

  bool operator==(const MediaTags&) const = default;
};

// What the header of a film in a container other than AVI says.
struct MediaFacts {
  std::string container;  // our name of it: "Matroska", "WebM", "MP4", "MPEG-TS"…
  std::uint64_t sizeBytes = 0;
  double durationSeconds = 0;  // > 0
  MediaStreamFacts video;      // the first video stream (cover pictures are not video)
  int width = 0;               // > 0
  int height = 0;              // > 0
  double frameRate = 0;        // frames per second; 0 when not known
  bool hasAudio = false;
  MediaStreamFacts audio;  // the first audio stream, when there is one
  std::string title;       // a disc's own name (Windows-1251); empty for a film file
  MediaTags tags;          // a film file's; a disc's are empty
};

// Facts, or why the file gives none (UTF-8, for "Невозможно открыть <file>: <problem>").
struct MediaRead {
  MediaFacts facts;
  std::string problem;  // empty when the facts are good

  bool ok() const { return problem.empty(); }
};

}  // namespace kestrova

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "probe/film_frames.h"
#include "probe/film_poster.h"
#include "probe/media_facts.h"

namespace kestrova {

// The conversation with the media worker, kestrova-media: one request, one answer, each a
// message of a 4-byte little-endian length and that many bytes. The worker answers every
// request it can read; when it cannot, it exits. Neither side trusts the other's lengths:
// every message and every field is bounded.

enum class MediaRequestKind : char {
  Facts = 'M',     // a film file's header: MediaRead
  DvdVideo = 'D',  // a DVD-Video disc's main title, by its VIDEO_TS folder: MediaRead
  Frames = 'F',    // a film's frames: FilmFrames
  Poster = 'P',    // a picture made into a film's poster: FilmPoster
};

struct MediaRequest {
  MediaRequestKind kind = MediaRequestKind::Facts;
  std::uint32_t cpuSeconds = 0;  // the worker's processor time for this request
  std::string path;              // UTF-8
};

// The most a message may hold: a request's path, an answer of facts, an answer of frames.
inline constexpr std::size_t kLongestMediaPath = 64 * 1024;
inline constexpr std::size_t kLargestFactsAnswer = 256 * 1024;
inline constexpr std::size_t kLargestFramesAnswer = 16 * 1024 * 1024;
inline constexpr std::size_t kLargestPosterAnswer = 4 * 1024 * 1024;

std::string encodeRequest(const MediaRequest& request);
std::optional<MediaRequest> parseRequest(std::string_view body);

std::string encodeMediaRead(const MediaRead& read);
std::string encodeFilmFrames(const FilmFrames& frames);
std::string encodeFilmPoster(const FilmPoster& poster);
// Nothing when the bytes are not a well-formed answer with values in range.
std::optional<MediaRead> parseMediaRead(std::string_view body);
std::optional<FilmFrames> parseFilmFrames(std::string_view body);
std::optional<FilmPoster> parseFilmPoster(std::string_view body);

// A message: its length, then its body.
std::string framedMessage(std::string_view body);

}  // namespace kestrova

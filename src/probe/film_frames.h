#pragma once

#include <array>
#include <string>
#include <vector>

namespace kestrova {

// Where the frames of a film are taken, in per cent of its duration.
inline constexpr std::array<int, 6> kFramePercents{10, 25, 40, 55, 70, 85};
// Width of a taken frame; the height keeps the picture's display aspect.
inline constexpr int kFrameWidth = 320;

// One frame of a film, as a JPEG picture.
struct FilmFrame {
  int width = 0;
  int height = 0;
  double seconds = 0;  // where in the film it is
  std::string jpeg;
};

// The frames of a film, or why it gives none (UTF-8 text for the user).
struct FilmFrames {
  std::vector<FilmFrame> frames;  // kFramePercents.size() of them when taken
  std::string problem;            // empty when taken

  bool ok() const { return problem.empty(); }
};

// Takes one frame at each of kFramePercents of the film at `path` (UTF-8): the first key
// frame at or after that point, or the next key frame that is not black or of one colour,
// scaled to kFrameWidth. Only key frames are decoded and the film is never read from the
// start; no step takes longer than about two seconds, whatever the file holds. The frames
// are decoded in this thread's media worker (probe/media_worker.h): a film that crashes
// it or runs past its limits gets a reason starting "файл не удалось прочитать: ".
FilmFrames takeFilmFrames(const std::string& path);

}  // namespace kestrova

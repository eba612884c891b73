#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrova::bench {

// Where the benchmarks keep the films they make, from one run to the next.
inline std::filesystem::path sampleFilmFolder() {
  return std::filesystem::temp_directory_path() / "kestrova-frames-bench";
}

// A 720p H.264 film of two minutes with a key frame every ten seconds and an AAC sound
// track, made by ffmpeg on first use; empty when ffmpeg is missing or fails.
inline std::string sampleFilm720p() {
  namespace fs = std::filesystem;
  static const std::string path = [] {
    const fs::path film = sampleFilmFolder() / "film-720p.mkv";
    if (fs::exists(film))
      return film.string();
    fs::create_directories(sampleFilmFolder());
    const fs::path partial = sampleFilmFolder() / "partial.mkv";
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1280x720:rate=25:duration=120 "
        "-f lavfi -i sine=frequency=440:duration=120 -c:v libx264 -preset ultrafast -crf 28 "
        "-g 250 -c:a aac -b:a 96k '" +
        partial.string() + "'";
    if (std::system(command.c_str()) != 0)
      return std::string();
    fs::rename(partial, film);
    return film.string();
  }();
  return path;
}

}  // namespace kestrova::bench

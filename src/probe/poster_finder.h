#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrova {

// A picture larger than this beside a film is no poster (a scan of a whole box at print
// resolution, or something else by that name) and is never read.
inline constexpr std::uint64_t kLargestPosterFile = 32 << 20;

// The poster that media centres and players leave beside a film, for the film file at
// `filmPath` (UTF-8): in its folder, the first of "FILM-poster", "poster", "folder" and
// "cover" (FILM the film's name without its extension), each tried as .jpg, .jpeg and
// .png, with letters of any case ("Folder.jpg" is how one player names it). Only a
// regular file of one byte to kLargestPosterFile counts; a link counts as the file it
// leads to. None when the folder holds no such file or cannot be read.
std::optional<std::string> findFilmPoster(const std::string& filmPath);

}  // namespace kestrova

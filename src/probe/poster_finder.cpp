#include "probe/poster_finder.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kExtensions{".jpg", ".jpeg", ".png"};

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Letters compared without regard to case, Latin ones only: the film's own name may be
// in any script and is matched as it is spelt, apart from the case of its Latin letters.
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerAscii(x) == lowerAscii(y);
         });
}

bool usable(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::is_regular_file(status))
    return false;
  const std::uintmax_t size = fs::file_size(path, error);
  return !error && size > 0 && size <= kLargestPosterFile;
}

}  // namespace

std::optional<std::string> findFilmPoster(const std::string& filmPath) {
  const fs::path film(filmPath);
  const fs::path folder = film.has_parent_path() ? film.parent_path() : fs::path(".");
  const std::string stem = film.stem().string();
  // The names in order of preference; the first that names a usable file wins.
  std::vector<std::string> wanted;
  for (const std::string& base :
       {stem + "-poster", std::string("poster"), std::string("folder"), std::string("cover")}) {
    for (const std::string_view extension : kExtensions)
      wanted.push_back(base + std::string(extension));
  }
  // Each wanted name's best entry: the one spelt exactly so, else the first by byte order
  // of those that differ only in case, so that the choice never depends on the order the
  // folder lists its entries in.
  std::vector<std::string> found(wanted.size());
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error)
    return std::nullopt;
  for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
    if (error)
      return std::nullopt;
    const std::string name = entries->path().filename().string();
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      if (!sameName(name, wanted[i]))
        continue;
      std::string& best = found[i];
      if (best != wanted[i] && (best.empty() || name == wanted[i] || name < best))
        best = name;
    }
  }
  for (const std::string& name : found) {
    if (!name.empty() && usable(folder / name))
      return (folder / name).string();
  }
  return std::nullopt;
}

}  // namespace kestrova

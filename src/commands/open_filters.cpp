#include "commands/open_filters.h"

#include "commands/captions.h"
#include "probe/film_formats.h"

namespace kestrova {

std::string filmOpenFilter() {
  std::string patterns;
  for (const std::string_view extension : filmExtensions()) {
    if (!patterns.empty())
      patterns += ';';
    patterns += "*.";
    patterns += extension;
  }
  return "Видеофайлы|" + patterns + "|" + std::string(captions::kAviFilter) + "|Все файлы|*";
}

}  // namespace kestrova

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
  // A DVD-Video disc is a folder; its VIDEO_TS.IFO stands for it in a dialog of files.
  patterns += ";VIDEO_TS.IFO";
  return "Видеофайлы|" + patterns + "|" + std::string(captions::kAviFilter) + "|Все файлы|*";
}

std::string catalogOpenFilter() {
  return std::string(captions::kCatalogFilter) + "|" + std::string(captions::kBackupFilter) +
         "|Все файлы|*";
}

}  // namespace kestrova

#include "commands/open_filters.h"

#include "commands/captions.h"
#include "probe/disc_layouts.h"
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
  // A disc is a folder; a file of its own stands for it in a dialog of files.
  for (const DiscLayout& layout : discLayouts()) {
    if (!layout.standInFile.empty())
      patterns.append(1, ';').append(layout.standInFile);
  }
  return "Видеофайлы|" + patterns + "|" + std::string(captions::kAviFilter) + "|Все файлы|*";
}

std::string catalogOpenFilter() {
  return std::string(captions::kCatalogFilter) + "|" + std::string(captions::kBackupFilter) +
         "|Все файлы|*";
}

}  // namespace kestrova

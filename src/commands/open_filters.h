#pragma once

#include <string>

namespace kestrova {

// The filters of the film open dialog ("Открыть AVI"), as "description|patterns" pairs
// like the captions' filters: every film extension (and VIDEO_TS.IFO, which stands for its
// DVD-Video disc) first, then AVI alone as it always was, then all files.
std::string filmOpenFilter();

// The filters of the catalog open dialog: the program's catalogs as they always were, then
// the backups a save keeps (films.pkb.bak, films.pkb.bak.1 …), then all files: a catalog is
// known by its content, whatever its name.
std::string catalogOpenFilter();

}  // namespace kestrova

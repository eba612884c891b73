#pragma once

#include <string>

#include "store/atomic_file.h"

namespace kestrova {

// What lies at a catalog path, judged before anything is read into the tree or written
// over it.
enum class CatalogKind {
  Missing,     // no file: a new catalog
  Empty,       // a file of no bytes: a new catalog as well
  Catalog,     // a ".pkb" whose stream yields a catalog text, or a catalog text
  NotCatalog,  // anything else: a film, a picture, random bytes, a ".pkb" that is no stream
  NotRegular,  // a folder, a FIFO, a device: the load or save says why it cannot use it
};

// A catalog text is one that holds the settings section "[Общие]", or a film section: a
// numbered section with a "Название" (a numbered section alone may be a disc line of a
// text report) (as far as a damaged ".pkb" inflates, and within
// its first 16 MiB of text: a catalog begins with them). Reads only as much as it needs.
// Throws StoreError when the file exists but cannot be read.
CatalogKind classifyCatalogFile(const std::string& path);

// Whether a catalog may be read from or saved to `path` (missing, empty or a catalog).
inline bool holdsCatalogOrNothing(CatalogKind kind) {
  return kind != CatalogKind::NotCatalog;
}

// "Файл «path» не является файлом каталога"
std::string notCatalogMessage(const std::string& path);

// Thrown by loads and saves that find a file that is not a catalog where the catalog
// should be: it is neither read as one nor replaced.
class NotCatalogError : public StoreError {
 public:
  using StoreError::StoreError;
};

}  // namespace kestrova

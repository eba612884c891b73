#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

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

// A file is a catalog by its content, whatever its name: a ".pkb" is read as a zlib stream;
// a file of any other name (a backup "films.pkb.bak", a copy "other.dat") as a zlib stream
// when it begins like one and holds a catalog, as plain text otherwise.
// A catalog text is one that holds the settings section "[Общие]", or a film section: a
// numbered section with a "Название" (a numbered section alone may be a disc line of a
// text report) (as far as a damaged ".pkb" inflates, and within
// its first 16 MiB of text: a catalog begins with them). Reads only as much as it needs.
// Throws StoreError when the file exists but cannot be read.
CatalogKind classifyCatalogFile(const std::string& path);

// The same for a file already open at `fd` (read from where it stands, then from its
// start), with `st` its status. `packed` (when given) tells whether it is a catalog kept
// compressed, or a ".pkb".
CatalogKind classifyOpenFile(int fd, const struct stat& st, const std::string& path,
                             bool* packed = nullptr);

// The same judgement of a file's whole `bytes`, already read (a load reads the file once):
// `path` gives the name that decides how they are taken. `packed` (when given) tells
// whether they are a catalog's zlib stream. Never Missing or NotRegular.
CatalogKind classifyCatalogBytes(std::string_view bytes, const std::string& path,
                                 bool* packed = nullptr);

// Whether the file at `path` holds a catalog text in either form, whatever its name: a
// plain catalog text named ".pkb", which no load takes for a catalog, included. Whatever
// might be a catalog is not to be replaced by anything else. Throws StoreError when it
// cannot be read.
bool holdsCatalogContent(const std::string& path);

// Whether the catalog at `path` is kept compressed: a ".pkb", or a file of any other name
// whose bytes are a zlib stream of a catalog text. Throws StoreError when it cannot be read.
bool isPackedCatalog(const std::string& path);

// Whether `bytes` open as a zlib stream does: deflate with a window of at most 32 KiB and a
// header check that makes the first two bytes a multiple of 31.
bool beginsLikeZlib(std::string_view bytes);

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

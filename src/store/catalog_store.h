#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "store/atomic_file.h"
#include "store/catalog_detect.h"
#include "store/catalog_lock.h"
#include "store/catalog_reader.h"
#include "store/pkb_codec.h"

namespace kestrova {

// A catalog file as a load read it or a save wrote it: its identity, size and time tell
// without reading it that it is still that file; when they differ, the digest of its bytes
// tells whether the bytes do.
struct CatalogVersion {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  long long size = 0;
  long long modifiedNs = 0;
  std::uint64_t digest = 0;
  bool operator==(const CatalogVersion&) const = default;
};

// Whether the file at `path` still holds the bytes of `version` (or is still missing):
// a stat when identity, size and time agree, a read of the file only when size agrees and
// the others do not.
bool unchangedSince(const std::string& path, const CatalogVersion& version);

// What a load found.
struct LoadResult {
  bool found = false;      // a catalog text was read (false: no file at the path)
  bool partial = false;    // a damaged or cut ".pkb", or a text that is not a catalog:
                           // read up to the fault only
  std::string problem;     // UTF-8, why it was partial; empty otherwise
  bool staging = false;    // the ".pkb" was missing and its leftover staging file was read
  CatalogVersion version;  // the file read (the staging file when that was read)
};

// What a save did besides writing the catalog.
struct SaveResult {
  std::vector<std::string> written;   // the files written, text first
  std::vector<std::string> backups;   // copies kept of damaged files before replacing them
  std::vector<std::string> warnings;  // UTF-8; the save itself succeeded
};

// Moves the catalog between a catalog file and the tree and options. It remembers what a
// load found (a damaged file, a leftover staging file) so that the next save can keep a
// backup of the damaged file and clear the staging file once it has been replaced.
class CatalogStore {
 public:
  // Empties the tree, then reads the catalog at `path` into the tree and the options. The
  // file is opened and read once: what it is (no catalog, a compressed or a plain one) is
  // judged from the bytes read.
  // Throws StoreError when a file exists but cannot be read, and NotCatalogError, with the
  // tree untouched, when the file is no catalog. A load that could not read every film
  // (damage, a gap in the film numbers, a film without a title before others, a text longer
  // than kLongestFilmText, no memory left) keeps what it read and says so: the next save keeps the
  // file as a backup first.
  LoadResult LoadData(const std::string& path, Catalog& catalog, Options& options);
  // Writes the options and every film to `path` and to PkbFileName(path), each
  // atomically. A file at `path` that is still the one the last load read or save wrote is
  // known to be a catalog and is not read again. Throws StoreError; the earlier files then stay as
  // they were. A file there that is no catalog is never replaced (NotCatalogError); a ".pkb" beside
  // a text that holds another catalog is kept as a backup first. With `lock` (of `path`), the lock
  // goes on to hold the file that replaces the locked one.
  SaveResult SaveData(const std::string& path, const Catalog& catalog, const Options& options,
                      CatalogLock* lock = nullptr);

  // The next save over the file now at `path` keeps it as a backup first (as it does for a
  // damaged file): the user chose to replace a catalog that another program saved.
  void keepBeforeNextSave(const std::string& path);

  // The largest catalog text a load accepts (inflated or plain); beyond it the load
  // throws StoreError. At most 4 GiB.
  void setInflateLimit(std::size_t bytes);
  std::size_t inflateLimit() const { return inflateLimit_; }

 private:
  struct FileId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FileId&) const = default;
  };
  // A file as it stands: FileId alone may match a new file that took a deleted one's inode.
  struct FileState {
    FileId id;
    long long size, changeSeconds, changeNanoseconds;
    bool operator==(const FileState&) const = default;
  };
  // A catalog file read whole, with what it was found to be.
  struct ReadFile {
    CatalogKind kind = CatalogKind::Missing;
    bool packed = false;
    struct stat status {};
    TextBuffer bytes;
  };
  // A file whose version this store knows, and whether it holds a compressed catalog.
  struct KnownFile {
    CatalogVersion version;
    bool packed = false;
  };
  static bool identify(const std::string& path, FileId& id);
  static bool stateOf(const std::string& path, FileState& state);
  ReadFile readFile(const std::string& path);
  void readCatalog(const std::string& readPath, ReadFile file, Catalog& catalog, Options& options,
                   LoadResult& result);
  void keepAsDamaged(const std::string& path);
  bool isKnownFile(const std::string& path, bool& packed) const;
  void remember(const std::string& path, std::string_view bytes, bool packed);
  bool holdsSameText(const std::string& packed, const std::string& textPath, bool textKnown) const;
  void replaceFile(const std::string& path, std::string_view bytes, SaveResult& result,
                   CatalogLock* lock);
  void removeFile(const std::string& path, SaveResult& result);
  void forgetStaging(const std::string& packedPath, SaveResult& result);

  std::size_t inflateLimit_ = kDefaultInflateLimit;
  // Files that a load read only in part or could not read: a save over one of them first
  // keeps it as a backup.
  std::set<FileId> damaged_;
  // A ".pkb" path (absolute) whose leftover staging file was read in its place, with that
  // file's identity: once a save has replaced the ".pkb", the staging file goes.
  std::map<std::string, FileState> staleStaging_;
  // The ".pkb" files written beside plain-text catalogs, as they were left: one that is
  // still so holds the same catalog as its text and is no other catalog to keep.
  std::map<std::string, FileState> writtenTwins_;
  bool wroteTwin(const std::string& packed) const;
  // The catalog files (absolute paths) as the last load read or save wrote them.
  std::map<std::string, KnownFile> known_;
};

// The path with its extension replaced by ".pkb" (lower case), or ".pkb" appended. A save
// of a path whose extension is already ".pkb" in other letters (FILMS.PKB) writes that
// very file: on a case-sensitive file system FILMS.pkb would be another file and the
// catalog the user opened would never change.
std::string PkbFileName(const std::string& path);
// The running program's path with its extension replaced by ".pkb", or ".pkb" appended.
std::string DefaultDataFileName();
// The same rule for a given executable path.
std::string DefaultDataFileNameFor(const std::string& executablePath);

}  // namespace kestrova

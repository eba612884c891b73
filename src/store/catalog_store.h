#pragma once

#include <set>
#include <string>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "store/atomic_file.h"

namespace kestrova {

// What a load found.
struct LoadResult {
  bool found = false;    // a catalog text was read (false: no file at the path)
  bool partial = false;  // a damaged or cut ".pkb": read up to the fault only
  std::string problem;   // UTF-8, why it was partial; empty otherwise
};

// Moves the catalog between a catalog file and the tree and options. It remembers what a
// load found (a damaged file, a leftover staging file) so that the next save can keep a
// backup of the damaged file and clear the staging file once it has been replaced.
class CatalogStore {
 public:
  // Empties the tree, then reads the catalog at `path` into the tree and the options.
  // Throws StoreError when a file exists but cannot be read.
  LoadResult LoadData(const std::string& path, Catalog& catalog, Options& options);
  // Writes the options and every film to `path` and to PkbFileName(path), each
  // atomically. Throws StoreError; the earlier files then stay as they were.
  void SaveData(const std::string& path, const Catalog& catalog, const Options& options);

 private:
  std::set<std::string> damaged_;       // loaded ".pkb" files that were read only in part
  std::set<std::string> staleStaging_;  // staging files read in place of a missing ".pkb"
};

// The path with its extension replaced by ".pkb" (lower case), or ".pkb" appended.
std::string PkbFileName(const std::string& path);
// The running program's path with its extension replaced by ".pkb", or ".pkb" appended.
std::string DefaultDataFileName();
// The same rule for a given executable path.
std::string DefaultDataFileNameFor(const std::string& executablePath);

}  // namespace kestrova

// Loading a ".pkb" of arbitrary bytes — damaged or cut streams, trailing garbage, streams
// that ask for a dictionary, small files that inflate without end. A load either reads a
// well-formed catalog (saying when it read only part of the file) or refuses the file
// with a message. Saving over a damaged file first keeps it byte for byte as a backup,
// and what the save writes loads back whole and the same.
#include <cstdint>

#include "fuzz_support.h"
#include "store/catalog_store.h"

using namespace kestrova;

namespace {

// Far below the program's own bound, so that a bomb is found quickly and cheaply; the
// code that enforces it is the same.
constexpr std::size_t kFuzzInflateLimit = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::scratchFolder() + "/films.pkb";
  fuzz::clearScratch();
  fuzz::writeBytes(path, bytes);

  CatalogStore store;
  store.setInflateLimit(kFuzzInflateLimit);
  Catalog catalog;
  Options options;
  LoadResult loaded;
  try {
    loaded = store.LoadData(path, catalog, options);
  } catch (const StoreError& e) {
    fuzz::check(*e.what() != '\0', "a refused file without a message");
    fuzz::check(catalog.tree().count() == 0, "a refused file left films in the tree");
    return 0;
  }
  // An empty ".pkb" holds no stream yet: it is a new catalog, like a missing one.
  fuzz::check(loaded.found != bytes.empty(), "an existing file was not found");
  fuzz::check(loaded.partial != loaded.problem.empty(), "a partial load must say why, only then");
  fuzz::checkTreeIsWellFormed(catalog);

  const SaveResult saved = store.SaveData(path, catalog, options);
  if (loaded.partial) {
    fuzz::check(saved.backups.size() == 1, "a damaged catalog was saved over without a backup");
    fuzz::check(readWholeFile(saved.backups[0]) == bytes, "the backup is not the damaged file");
  } else {
    fuzz::check(saved.backups.empty(), "a backup of a whole catalog");
  }

  CatalogStore fresh;
  Catalog again;
  Options againOptions;
  const LoadResult reloaded = fresh.LoadData(path, again, againOptions);
  fuzz::check(reloaded.found && !reloaded.partial, "a saved catalog reads back damaged");
  fuzz::check(fuzz::shapeOf(again) == fuzz::shapeOf(catalog), "a saved catalog reads back changed");
  fuzz::check(againOptions == options, "saved options read back changed");
  return 0;
}

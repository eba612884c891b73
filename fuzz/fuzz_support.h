#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/avi_info_data.h"
#include "catalog/catalog.h"
#include "catalog/options.h"

namespace kestrova::fuzz {

// A folder of this process for the files a target writes, in memory (/dev/shm) where the
// system has it so that the saves' fsync costs nothing. Removed at exit.
const std::string& scratchFolder();
// Removes everything in the scratch folder.
void clearScratch();
void writeBytes(const std::string& path, std::string_view bytes);

// A fault the target found: prints what and aborts, which both libFuzzer and the replay
// driver report as a failed input.
[[noreturn]] void fail(const std::string& what);
inline void check(bool ok, const char* what) {
  if (!ok)
    fail(what);
}

// The film record without the three integers, which the catalog file does not store.
struct StoredFilm {
  std::vector<std::string> texts;  // the thirteen texts in file order
  bool operator==(const StoredFilm&) const = default;
};
StoredFilm storedFilm(const AviInfoData& r);

// The tree as the catalog file sees it: discs in order, each with its films in order.
struct Disc {
  std::string name;
  std::vector<StoredFilm> films;
  bool operator==(const Disc&) const = default;
};
std::vector<Disc> shapeOf(const Catalog& catalog);

// Checks what must hold of any tree a load builds: discs on top, films below, every
// film's title equal to its node text and not empty.
void checkTreeIsWellFormed(const Catalog& catalog);

// Reads length-prefixed strings and bytes from fuzz input.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}
  bool empty() const { return rest_.empty(); }
  std::uint8_t byte();
  // A string of up to `maxLength` bytes; the length comes from the input.
  std::string text(std::size_t maxLength);

 private:
  std::string_view rest_;
};

}  // namespace kestrova::fuzz

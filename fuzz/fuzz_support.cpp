/*
 * Gives the fuzz targets a private scratch folder, a way to stop on a fault, comparable copies of
 * a catalog and a reader that cuts fuzz input into fields. The folder is made on the first call of
 * scratchFolder() and its path is kept for the whole process. Catalogs are flattened into plain
 * values, so two of them compare with == whatever nodes hold them.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "store/catalog_keys.h"

namespace kestrova::fuzz {
namespace fs = std::filesystem;

namespace {

std::string makeScratch() {
  const fs::path base =
      fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  // mkdtemp writes the final name over the X's in place, so the pattern must be a writable string.
  std::string pattern = (base / "kestrova-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    fail("cannot make a scratch folder");
  // The exit handler captures nothing, so it needs a static copy of the path. The copy is built
  // before the handler is registered and is therefore still alive when the handler runs.
  static const std::string made = pattern;
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(made, ignored);
  });
  return pattern;
}

}  // namespace

const std::string& scratchFolder() {
  static const std::string folder = makeScratch();
  return folder;
}

// Only the entries go; the folder itself must stay, because its path is made once and reused.
void clearScratch() {
  for (const auto& entry : fs::directory_iterator(scratchFolder()))
    fs::remove_all(entry.path());
}

void writeBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    fail("cannot write " + path);
}

void fail(const std::string& what) {
  std::cerr << "FUZZ FAULT: " << what << std::endl;
  std::abort();
}

StoredFilm storedFilm(const AviInfoData& r) {
  StoredFilm f;
  for (const auto& key : catalogKeys().film)
    f.texts.push_back(key.field->text(r));
  return f;
}

std::vector<Disc> shapeOf(const Catalog& catalog) {
  std::vector<Disc> discs;
  const CatalogTree& tree = catalog.tree();
  for (int i = 0; i < tree.topLevelCount(); ++i) {
    const Node* disc = tree.topLevel(i);
    Disc d{disc->text(), {}};
    for (int j = 0; j < disc->childCount(); ++j) {
      // A child without a record is skipped here; checkTreeIsWellFormed is what reports it.
      if (const AviInfoData* r = disc->child(j)->record())
        d.films.push_back(storedFilm(*r));
    }
    discs.push_back(std::move(d));
  }
  return discs;
}

void checkTreeIsWellFormed(const Catalog& catalog) {
  const CatalogTree& tree = catalog.tree();
  std::size_t nodes = 0;
  for (int i = 0; i < tree.topLevelCount(); ++i) {
    const Node* disc = tree.topLevel(i);
    check(disc->record() == nullptr, "a disc node carries a record");
    check(disc->childCount() > 0, "a disc without films");
    ++nodes;
    for (int j = 0; j < disc->childCount(); ++j) {
      const Node* film = disc->child(j);
      check(film->record() != nullptr, "a film node without a record");
      check(film->childCount() == 0, "a film node with children");
      check(!film->text().empty(), "a film with an empty title");
      check(film->record()->Title == film->text(), "a film whose title is not its node text");
      ++nodes;
    }
  }
  // Discs and films both count: two discs of three films each make 8.
  check(nodes == tree.count(), "the tree's node count is off");
}

std::uint8_t Input::byte() {
  if (rest_.empty())
    return 0;
  const auto b = static_cast<std::uint8_t>(rest_.front());
  rest_.remove_prefix(1);
  return b;
}

std::string Input::text(std::size_t maxLength) {
  // The braces fix the order: byte() takes the length byte before rest_.size() is read. With
  // maxLength 24, a byte of 30 gives 30 % 25 = 5, or 3 if only three bytes remain.
  const std::size_t length = std::min<std::size_t>({byte() % (maxLength + 1), rest_.size()});
  std::string s(rest_.substr(0, length));
  rest_.remove_prefix(length);
  return s;
}

}  // namespace kestrova::fuzz

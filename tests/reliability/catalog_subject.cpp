/*
 * Lets a save test write a catalog of 400 films again and again and learn which version a file
 * holds. The constructor fills the catalog and notes the film titles; save puts the version number
 * into every film and writes the file; load reads it back and returns that number only when the
 * options, the titles in their order and one common version all match. Anything less gives no
 * value.
 */
#include <random>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "save_subjects.h"
#include "store/catalog_paths.h"
#include "store/catalog_store.h"
#include "store/catalog_text.h"
#include "store/pkb_codec.h"
#include "test_support.h"

namespace kestrova::test {
namespace {

// A catalog whose every film carries the version in its "Качество", so that a file that
// mixed two saves, or lost its end, shows as no version at all.
class CatalogSubject : public SaveSubject {
 public:
  explicit CatalogSubject(std::string fileName) : fileName_(std::move(fileName)) {
    // A fixed seed gives the same films in each process, so a file written by one can be checked
    // by another.
    std::mt19937 random(7);
    const auto word = [&](std::size_t length) {
      std::string s;
      for (std::size_t i = 0; i < length; ++i)
        s.push_back(static_cast<char>(0xE0 + random() % 32));
      return s;
    };
    options_.SortCB = true;
    options_.EasyGenCB = true;
    for (int i = 0; i < kFilms; ++i) {
      AviInfoData& f = catalog_.CurrentData;
      f.DiscName = w("Диск ") + std::to_string(i / 7);
      f.DiscType = i % 3 ? "DVD" : "CD";
      f.Title = w("Фильм ") + std::to_string(i) + " " + word(12);
      f.Quality = "v0";
      f.FileSize = word(8);
      f.Duration = word(6);
      f.FrameSize = word(7);
      f.FourCC = word(4);
      f.VideoCodec = word(10);
      f.VideoBitrate = word(8);
      f.AudioCodec = word(10);
      f.AudioBitrate = word(8);
      f.Bpp = word(5);
      catalog_.AddToData(f);
    }
    // Titles are noted in the tree's order, which need not be the order of adding, because load
    // walks the tree the same way.
    for (const Node* n = catalog_.tree().first(); n; n = n->next()) {
      if (n->record())
        titles_.push_back(n->text());
    }
  }

  std::string fileName() const override { return fileName_; }

  void save(const std::string& path, int version) override {
    stamp(catalog_, version);
    store_.SaveData(path, catalog_, options_);
  }

  std::optional<int> load(const std::string& path) override {
    if (!fileExists(path))
      return std::nullopt;
    // A new store and catalog, so that nothing save keeps in memory can stand in for what the file
    // holds.
    CatalogStore store;
    Catalog catalog;
    Options options;
    try {
      const LoadResult r = store.LoadData(path, catalog, options);
      if (!r.found || r.partial || !(options == options_))
        return std::nullopt;
    } catch (const StoreError&) {
      return std::nullopt;
    }
    std::optional<std::string> quality;
    std::size_t i = 0;
    for (const Node* n = catalog.tree().first(); n; n = n->next()) {
      const AviInfoData* r = n->record();
      if (!r)
        continue;
      if (i >= titles_.size() || r->Title != titles_[i++])
        return std::nullopt;
      if (quality && *quality != r->Quality)
        return std::nullopt;
      quality = r->Quality;
    }
    // Fewer films than titles means a lost end. The size check leaves at least one character after
    // the "v" for stoi, which throws on an empty text.
    if (i != titles_.size() || !quality || quality->size() < 2)
      return std::nullopt;
    return std::stoi(quality->substr(1));
  }

  std::size_t largestWrite() const override {
    const std::string text = CatalogText(catalog_.tree(), options_);
    return hasExtension(fileName_, "pkb") ? PackText(text).size() : text.size();
  }

  std::vector<std::string> writtenPaths(const std::string& path) const override {
    // A .pkb path is written alone; any other gets a packed file beside it.
    if (hasExtension(path, "pkb"))
      return {path};
    return {path, PkbFileName(path)};
  }

  std::vector<std::string> companionPaths(const std::string& path) const override {
    return {PkbFileName(path) + ".tmp"};
  }

 private:
  static constexpr int kFilms = 400;

  static void stamp(Catalog& catalog, int version) {
    const std::string quality = "v" + std::to_string(version);
    for (Node* n = catalog.tree().first(); n; n = n->next()) {
      // record() gives read-only access here, so a changed copy is put back through setRecord.
      if (const AviInfoData* r = n->record()) {
        AviInfoData stamped = *r;
        stamped.Quality = quality;
        catalog.tree().setRecord(n, std::move(stamped));
      }
    }
  }

  std::string fileName_;
  Catalog catalog_;
  Options options_;
  CatalogStore store_;
  std::vector<std::string> titles_;
};

}  // namespace

std::unique_ptr<SaveSubject> makeCatalogSubject(const std::string& fileName) {
  return std::make_unique<CatalogSubject>(fileName);
}

}  // namespace kestrova::test

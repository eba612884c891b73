// Load → save → load gives back the same catalog. Two kinds of input:
// - a catalog text (first byte even): whatever it loads as must save and load back
//   exactly, films in the same order under the same discs, the same options;
// - a catalog built from the input (first byte odd), with any bytes in any field: it
//   loads back as the catalog filed from the same records once normalised the way the
//   file keeps them — zero bytes, CR and LF inside a value become blanks, values lose the
//   bytes up to 0x20 at their ends, and a title of nothing but such bytes becomes "?".
#include <cstdint>

#include "fuzz_support.h"
#include "store/catalog_keys.h"
#include "store/catalog_store.h"

using namespace kestrova;

namespace {

std::string normalised(std::string value) {
  for (char& c : value) {
    if (c == '\0' || c == '\r' || c == '\n')
      c = ' ';
  }
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  std::size_t b = 0;
  std::size_t e = value.size();
  while (b < e && blank(value[b]))
    ++b;
  while (e > b && blank(value[e - 1]))
    --e;
  return value.substr(b, e - b);
}

struct Loaded {
  std::vector<fuzz::Disc> shape;
  Options options;
};

Loaded load(const std::string& path) {
  CatalogStore store;
  Catalog catalog;
  Options options;
  const LoadResult r = store.LoadData(path, catalog, options);
  fuzz::check(r.found, "a saved catalog is not found");
  fuzz::check(!r.partial, ("a saved catalog loads in part: " + r.problem).c_str());
  fuzz::checkTreeIsWellFormed(catalog);
  return {fuzz::shapeOf(catalog), options};
}

void fromText(std::string_view text) {
  const std::string ini = fuzz::scratchFolder() + "/films.ini";
  fuzz::writeBytes(ini, text);
  CatalogStore store;
  Catalog catalog;
  Options options;
  try {
    store.LoadData(ini, catalog, options);
  } catch (const StoreError&) {
    return;
  }
  fuzz::checkTreeIsWellFormed(catalog);
  const std::string pkb = fuzz::scratchFolder() + "/saved.pkb";
  CatalogStore().SaveData(pkb, catalog, options);
  const Loaded back = load(pkb);
  fuzz::check(back.shape == fuzz::shapeOf(catalog), "a loaded catalog changed in a round trip");
  fuzz::check(back.options == options, "loaded options changed in a round trip");
}

void fromRecords(fuzz::Input& in) {
  Catalog catalog;
  Catalog expected;
  Options options;
  const std::uint8_t bits = in.byte();
  options.AutoSaveCB = bits & 1;
  options.SortCB = bits & 2;
  options.AddToDiscCB = bits & 4;
  options.RemDiscCB = bits & 8;
  options.EasyGenCB = bits & 16;
  const auto& keys = catalogKeys().film;
  while (!in.empty()) {
    AviInfoData record;
    for (const auto& k : keys)
      k.field->setText(record, in.text(24));
    catalog.CurrentData = record;
    catalog.AddToData(catalog.CurrentData);
  }
  // What the file should give back: the films in tree order, normalised, filed anew.
  for (const Node* n = catalog.tree().first(); n; n = n->next()) {
    const AviInfoData* r = n->record();
    if (!r)
      continue;
    AviInfoData kept;
    for (const auto& k : keys)
      k.field->setText(kept, normalised(k.field->text(*r)));
    if (kept.Title.empty())
      kept.Title = "?";
    expected.CurrentData = kept;
    expected.AddToData(expected.CurrentData);
  }

  const std::string pkb = fuzz::scratchFolder() + "/films.pkb";
  const std::string ini = fuzz::scratchFolder() + "/films.ini";
  CatalogStore store;
  store.SaveData(pkb, catalog, options);
  store.SaveData(ini, catalog, options);
  for (const std::string& path : {pkb, ini}) {
    const Loaded back = load(path);
    fuzz::check(back.shape == fuzz::shapeOf(expected), "a saved catalog reads back changed");
    fuzz::check(back.options == options, "saved options read back changed");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  fuzz::clearScratch();
  if (data[0] % 2 == 0) {
    fromText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    fuzz::Input in(data + 1, size - 1);
    fromRecords(in);
  }
  return 0;
}

// A film read back from the catalog file is the same film that was saved, and its disc keeps
// its name: what the add rules compare and store must survive a save and a reload.

#include <gtest/gtest.h>

#include <random>

#include "catalog/ordering.h"
#include "catalog/stored_text.h"
#include "session/filing.h"
#include "store/catalog_store.h"
#include "temp_dir.h"
#include "test_support.h"
#include "yes_ui.h"

namespace kestrova {
namespace {

using test::TempDir;
using test::w;

constexpr CompactText AviInfoData::*kTexts[] = {
    &AviInfoData::Quality,      &AviInfoData::FileSize,   &AviInfoData::Duration,
    &AviInfoData::FrameSize,    &AviInfoData::FourCC,     &AviInfoData::VideoCodec,
    &AviInfoData::VideoBitrate, &AviInfoData::AudioCodec, &AviInfoData::AudioBitrate,
    &AviInfoData::Bpp};

std::vector<const AviInfoData*> records(const Catalog& c) {
  std::vector<const AviInfoData*> out;
  for (const Node* n = c.tree().first(); n; n = n->next()) {
    if (n->record())
      out.push_back(n->record());
  }
  return out;
}

TEST(StoredForm, EveryFilmIsTheSameFilmAfterASaveAndAReload) {
  // Bytes that the writer or the reader treat specially, among ordinary ones.
  const std::string alphabet =
      std::string("ab \t\r\n\x01\x7f", 8) + std::string(1, '\0') + w("Ёё") + "kbps";
  std::mt19937 random(12);
  auto text = [&](std::size_t maxLength) {
    std::string t(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
    for (char& c : t)
      c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return t;
  };

  TempDir dir;
  for (int round = 0; round < 20; ++round) {
    Catalog saved;
    for (int i = 0; i < 60; ++i) {
      AviInfoData f;
      f.DiscName = "disc " + std::to_string(i % 4);
      f.Title = "t" + text(6);  // never empty, so always filed
      if (i % 7 == 0)
        f.Title = text(3).empty() ? " " : std::string(" \t");  // blank through and through
      for (auto field : kTexts)
        f.*field = text(5);
      saved.CurrentData = f;
      saved.AddToData(saved.CurrentData);
    }
    CatalogStore store;
    const std::string path = dir.path("films.pkb");
    store.SaveData(path, saved, Options{});
    Catalog loaded;
    Options options;
    store.LoadData(path, loaded, options);

    const auto before = records(saved);
    const auto after = records(loaded);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      const AviInfoData& a = *before[i];
      const AviInfoData& b = *after[i];
      EXPECT_TRUE(CompareData(a, b)) << "film " << i << " of round " << round;
      EXPECT_EQ(filmHash(a), filmHash(b));
      EXPECT_EQ(b.Title, storedTitle(a.Title));
      for (auto field : kTexts)
        EXPECT_EQ(b.*field, storedText(a.*field));
      // The film is found again, so filing it a second time is refused.
      const Node* same = loaded.SearchDataItem(a);
      ASSERT_NE(same, nullptr);
      EXPECT_TRUE(CompareData(*same->record(), b));
    }
  }
}

// Filing gives a film the disc's name as the disc holds it, so that no sort and reload can
// rename the disc; a film read from a file keeps the name it was written with.
TEST(StoredForm, ADiscKeepsItsNameWhicheverFilmASortPutsFirst) {
  Catalog catalog;
  test::YesUi ui;
  AskTheUser questions(ui);
  FilingRun run(catalog, Options{}, questions);
  AviInfoData f;
  f.DiscType = "CD";
  f.Quality = "TS";
  f.DiscName = w("Фантастика 1");
  f.Title = w("Солярис");
  ASSERT_EQ(run.file(f).outcome, AddResult::Outcome::Added);
  f.DiscName = w("фантастика 1");  // typed in another letter case
  f.Title = w("Аэлита");
  ASSERT_EQ(run.file(f).outcome, AddResult::Outcome::Added);
  tSortTree(catalog.tree());

  TempDir dir;
  CatalogStore store;
  store.SaveData(dir.path("films.pkb"), catalog, Options{});
  Catalog loaded;
  Options options;
  store.LoadData(dir.path("films.pkb"), loaded, options);
  ASSERT_EQ(loaded.tree().topLevelCount(), 1);
  EXPECT_EQ(loaded.tree().topLevel(0)->text(), w("Фантастика 1"));
  EXPECT_EQ(loaded.tree().topLevel(0)->firstChild()->text(), w("Аэлита"));
}

TEST(StoredForm, TheCatalogKnowsWhetherItHasUnsavedChanges) {
  TempDir dir;
  const std::string path = dir.path("films.pkb");
  Catalog catalog;
  CatalogStore store;
  AviInfoData f;
  f.DiscName = "B";
  f.Title = "b";
  catalog.CurrentData = f;
  catalog.AddToData(catalog.CurrentData);
  EXPECT_TRUE(catalog.hasUnsavedChanges());
  store.SaveData(path, catalog, Options{});
  EXPECT_FALSE(catalog.hasUnsavedChanges());

  f.DiscName = "A";
  f.Title = "a";
  catalog.CurrentData = f;  // the current film is no content
  catalog.tree().select(catalog.tree().first());
  catalog.tree().setText(catalog.tree().first()->firstChild(), "b");  // the same text
  tSortTree(catalog.tree());                                          // nothing moves
  EXPECT_FALSE(catalog.hasUnsavedChanges());

  catalog.AddToData(catalog.CurrentData);
  store.SaveData(path, catalog, Options{});
  tSortTree(catalog.tree());  // "A" moves before "B"
  EXPECT_TRUE(catalog.hasUnsavedChanges());

  Options options;
  store.LoadData(path, catalog, options);
  EXPECT_FALSE(catalog.hasUnsavedChanges());
  catalog.removeFilm(catalog.tree().first()->firstChild());
  EXPECT_TRUE(catalog.hasUnsavedChanges());
}

}  // namespace
}  // namespace kestrova

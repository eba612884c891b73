#include "catalog/catalog.h"

#include "catalog/film_fields.h"
#include "catalog/stored_text.h"
#include "catalog/upper_case_rus.h"

namespace kestrova {
namespace {

std::string cut(std::string_view text) {
  return std::string(text.substr(0, kFileTextLimit));
}

}  // namespace

bool CompareData(const AviInfoData& a, const AviInfoData& b) {
  for (const FilmField& f : kFilmFields) {
    if (!f.compared)
      continue;
    const bool same = f.is(&AviInfoData::Title) ? storedTitlesEqual(a.Title, b.Title)
                                                : storedEquals(f.text(a), f.text(b));
    if (!same)
      return false;
  }
  return true;
}

void cutFileTexts(AviInfoData& f) {
  for (const FilmField& field : kFilmFields) {
    // Only the record's own texts are cut.
    if (field.cut && (f.*field.recordText).size() > kFileTextLimit)
      (f.*field.recordText).assign((f.*field.recordText).view().substr(0, kFileTextLimit));
  }
}

std::uint64_t filmHash(const AviInfoData& f) {
  // Three of the compared texts tell films apart well enough; hashing all of them would
  // make indexing a large catalog several times slower for no fewer candidates.
  std::uint64_t h = storedTitleHash(f.Title, 0);
  h = storedHash(f.FileSize, h);
  return storedHash(f.Duration, h);
}

Node* Catalog::SearchNodeItem(std::string_view name, NodeKind kind) const {
  const std::string folded = UpperCaseRus(name);
  return kind == NodeKind::Disc ? tree_.firstTopLevelWithFoldedText(folded)
                                : tree_.firstChildWithFoldedText(folded);
}

Node* Catalog::SearchDataItem(const AviInfoData& f) const {
  return tree_.firstSameFilm(f);
}

void Catalog::FillAviData(std::string_view discName, const FileTexts& t, std::string_view discType,
                          std::string_view quality) {
  for (const FilmField* f : kFileTextFields) {
    const std::string_view text = t.*f->fileText;
    CurrentData.*f->recordText = f->cut ? cut(text) : text;
  }
  CurrentData.DiscName = discName;
  CurrentData.Quality = quality;
  CurrentData.DiscType = discType;
}

std::unique_ptr<el> Catalog::AddHeapData(std::string_view title) const {
  if (title.empty())
    return nullptr;
  auto record = std::make_unique<el>();
  record->data = CurrentData;
  record->reserved = 0;
  return record;
}

void Catalog::AddToData(const AviInfoData& f) {
  if (!f.Title.empty())
    fileUnder(f.DiscName, std::make_unique<el>(el{CurrentData, 0, {}}));
}

Node* Catalog::fileRecord(std::unique_ptr<el> record) {
  if (record->data.Title.empty())
    return nullptr;
  // The record stays where it is once its node owns it: its name can be looked at after.
  const std::string_view discName = record->data.DiscName;
  return fileUnder(discName, std::move(record));
}

Node* Catalog::fileUnder(std::string_view discName, std::unique_ptr<el> record) {
  Node* disc = lastDisc_ && tree_.revision() == lastDiscRevision_ && discName == lastDiscName_
                   ? lastDisc_
                   : SearchNodeItem(discName, NodeKind::Disc);
  if (!disc)
    disc = addDisc(std::string(discName));
  // The record keeps the disc's name in the letter case it came with: a catalog read from
  // a file is written back as it was read. Filing a new film (FilingRun) gives it the
  // disc's name as stored before it comes here.
  Node* film = attachFilm(disc, std::move(record));
  lastDisc_ = disc;
  lastDiscName_ = discName;
  lastDiscRevision_ = tree_.revision();
  return film;
}

Node* Catalog::addDisc(std::string name) {
  Node* disc = tree_.addTopLevel(std::move(name));
  disc->setImageIndex(kDiscPicture, kDiscPicture);
  disc->setHasChildren(true);
  return disc;
}

Node* Catalog::addFilm(Node* disc, AviInfoData record) {
  return attachFilm(disc, std::make_unique<el>(el{std::move(record), 0, {}}));
}

Node* Catalog::attachFilm(Node* disc, std::unique_ptr<el> record) {
  Node* film = tree_.addChild(disc, record->data.Title.str());
  film->setImageIndex(kFilmPicture, kFilmPicture);
  film->setHasChildren(false);
  tree_.setData(film, std::move(record));
  return film;
}

void Catalog::removeFilm(Node* film) {
  Node* disc = film->parent();
  tree_.setData(film, nullptr);
  if (disc && disc->childCount() == 1) {
    tree_.remove(disc);
  } else {
    tree_.remove(film);
  }
}

void Catalog::removeDisc(Node* disc) {
  while (Node* film = disc->lastChild()) {
    tree_.setData(film, nullptr);
    tree_.remove(film);
  }
  tree_.remove(disc);
}

}  // namespace kestrova

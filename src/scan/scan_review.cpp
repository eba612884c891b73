#include "scan/scan_review.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "scan/disc_proposals.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

std::string quoted(const std::string& cp1251) {
  std::string text(1, '"');
  text += cp1251ToUtf8(cp1251);
  text += '"';
  return text;
}

bool startsChecked(ReviewState s) {
  return s == ReviewState::New || s == ReviewState::SameTitle;
}

}  // namespace

const char* reviewStateText(ReviewState state) {
  switch (state) {
    case ReviewState::New:
      return "";
    case ReviewState::InCatalog:
      return "уже в каталоге";
    case ReviewState::SameTitle:
      return "такое название уже есть";
    case ReviewState::Unreadable:
      return "не удалось прочитать";
    case ReviewState::RepeatedInList:
      return "повтор в списке";
    case ReviewState::NoTitle:
      return "нет названия";
  }
  return "";
}

ScanReview::ScanReview(const ScanResult& scan, const Catalog& catalog, std::string quality)
    : index_(catalog),
      quality_(std::move(quality)),
      root_(scan.root),
      totalBytes_(scan.totalBytes),
      problems_(scan.problems),
      scratch_(std::make_unique<Catalog>()) {
  discName = proposeDiscName(scan.root);
  discType = proposeDiscType(scan.totalBytes);
  rows_.reserve(scan.candidates.size());
  for (const ScanCandidate& c : scan.candidates) {
    ReviewRow row;
    row.path = c.path;
    row.size = c.size;
    row.readable = c.probe.ok();
    row.texts = c.probe.texts;
    row.Width = c.probe.Width;
    row.Height = c.probe.Height;
    row.FrameCount = c.probe.FrameCount;
    row.failure = c.failure;
    rows_.push_back(std::move(row));
  }
  classify();
  for (ReviewRow& row : rows_)
    row.checked = startsChecked(row.state);
}

void ScanReview::setQuality(std::string quality) {
  quality_ = std::move(quality);
  classify();
}

void ScanReview::setTitle(std::size_t row, std::string title) {
  rows_[row].texts.Title = std::move(title);
  classify();
}

std::vector<std::size_t> ScanReview::checkedRows() const {
  std::vector<std::size_t> checked;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].checked)
      checked.push_back(i);
  }
  return checked;
}

AviInfoData ScanReview::recordOf(std::size_t i) const {
  const ReviewRow& row = rows_[i];
  AviInfoData& current = scratch_->CurrentData;
  current.Width = row.Width;
  current.Height = row.Height;
  current.FrameCount = row.FrameCount;
  scratch_->FillAviData(discName, row.texts, discType, quality_);
  return current;
}

void ScanReview::classify() {
  // The films of the list that the add command would meet once the earlier rows are filed:
  // by content, and the first of each folded title.
  std::vector<FilmKey> keys(rows_.size());
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> earlierByContent;
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> earlierByTitle;
  earlierByContent.reserve(rows_.size());
  earlierByTitle.reserve(rows_.size());

  for (std::size_t i = 0; i < rows_.size(); ++i) {
    ReviewRow& row = rows_[i];
    row.stateDetail.clear();
    if (!row.readable) {
      row.state = ReviewState::Unreadable;
      row.stateDetail = row.failure;
      continue;
    }
    const std::string& title = row.texts.Title;
    if (title.empty()) {
      row.state = ReviewState::NoTitle;
      row.stateDetail = "Введите название видео";
      continue;
    }
    keys[i] = FilmKey::filed(row.texts, quality_);
    if (const Node* film = index_.sameFilm(keys[i])) {
      row.state = ReviewState::InCatalog;
      row.stateDetail =
          "Фильм " + quoted(film->text()) + " уже есть на диске " + quoted(film->parent()->text());
      continue;
    }
    std::vector<std::size_t>& sameContent = earlierByContent[keys[i].hash()];
    const auto repeated = std::find_if(sameContent.begin(), sameContent.end(),
                                       [&](std::size_t j) { return keys[j] == keys[i]; });
    if (repeated != sameContent.end()) {
      row.state = ReviewState::RepeatedInList;
      row.stateDetail = "Тот же фильм, что и в файле «" + rows_[*repeated].path + "»";
      continue;
    }
    sameContent.push_back(i);

    // The question is asked when the first film found by the folded title carries the
    // title byte for byte; the catalog's films come first, then the earlier rows.
    row.state = ReviewState::New;
    if (const Node* film = index_.firstFilmTitled(title)) {
      if (film->text() == title) {
        row.state = ReviewState::SameTitle;
        row.stateDetail =
            "Фильм с названием " + quoted(film->text()) + " уже присутствует на одном из дисков";
      }
      continue;
    }
    std::vector<std::size_t>& sameFold = earlierByTitle[foldedTextHash(title)];
    const auto first = std::find_if(sameFold.begin(), sameFold.end(), [&](std::size_t j) {
      return foldedEquals(rows_[j].texts.Title, title);
    });
    if (first == sameFold.end()) {
      sameFold.push_back(i);
    } else if (rows_[*first].texts.Title == title) {
      row.state = ReviewState::SameTitle;
      row.stateDetail = "Такое же название у файла «" + rows_[*first].path + "»";
    }
  }
}

}  // namespace kestrova

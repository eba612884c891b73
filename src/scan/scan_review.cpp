/*
 * Turns a scan into rows the user can edit and tells how each would fare if filed. The constructor
 * copies the probe's data into the rows, and the setters change a disc field, a title or a check
 * mark. They then run the rows through a fresh dry run, in list order, so a row's state depends on
 * the checked rows before it. Both the rows' own texts and the shared disc fields reach that run
 * through recordOf.
 */
#include "scan/scan_review.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "probe/disc_layouts.h"
#include "scan/disc_proposals.h"
#include "session/filing.h"
#include "text/cp1251.h"

namespace kestrova {
namespace {

// Film texts are Windows-1251 while messages are UTF-8, so the title is converted before it joins
// one.
std::string quoted(const std::string& cp1251) {
  std::string text(1, '"');
  text += cp1251ToUtf8(cp1251);
  text += '"';
  return text;
}

// Trailing slashes go first: "/media/DISC/" gives "DISC", while "/" alone gives an empty view. The
// result points into the argument's characters and must not outlive them.
std::string_view lastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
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
    : catalog_(catalog),
      quality_(std::move(quality)),
      root_(scan.root),
      totalBytes_(scan.totalBytes),
      problems_(scan.problems) {
  discName_ = proposeDiscName(scan.root);
  const bool holdsDvdVideo =
      std::any_of(scan.candidates.begin(), scan.candidates.end(), [](const ScanCandidate& c) {
        return discLayoutOfFolderName(lastComponent(c.path)) != nullptr;
      });
  discType_ = proposeDiscType(scan.totalBytes, holdsDvdVideo);
  rows_.reserve(scan.candidates.size());
  for (const ScanCandidate& c : scan.candidates) {
    ReviewRow row;
    row.path = c.path;
    row.size = c.size;
    row.readable = c.probe.ok();
    row.texts = c.probe.texts;
    // Has to follow the copy of the texts, which would overwrite the title.
    row.texts.Title = filingTitle(c.probe);
    row.about = c.probe.about;
    row.Width = c.probe.Width;
    row.Height = c.probe.Height;
    row.FrameCount = c.probe.FrameCount;
    row.failure = c.failure;
    rows_.push_back(std::move(row));
  }
  // Comes last because it reads the disc fields and rows set above.
  classify(true);
}

void ScanReview::setDiscName(std::string name) {
  discName_ = std::move(name);
  classify();
}

void ScanReview::setDiscType(std::string type) {
  discType_ = std::move(type);
  classify();
}

void ScanReview::setQuality(std::string quality) {
  quality_ = std::move(quality);
  classify();
}

void ScanReview::setTitle(std::size_t row, std::string title) {
  rows_[row].texts.Title = std::move(title);
  classify();
}

void ScanReview::setChecked(std::size_t row, bool checked) {
  if (rows_[row].checked == checked)
    return;
  rows_[row].checked = checked;
  classify();
}

// All marks are set before the one pass, so no row is judged against a half-applied selection.
void ScanReview::setChecked(const std::vector<std::size_t>& rows, bool checked) {
  for (std::size_t row : rows)
    rows_[row].checked = checked;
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

// The cut comes after the texts are in place and touches only the record; the row keeps its full
// title for editing.
AviInfoData ScanReview::recordOf(std::size_t i) const {
  const ReviewRow& row = rows_[i];
  AviInfoData f;
  f.DiscName = discName_;
  f.DiscType = discType_;
  f.Quality = quality_;
  setFileTexts(f, row.texts);
  setAboutTexts(f, row.about);
  f.Width = row.Width;
  f.Height = row.Height;
  f.FrameCount = row.FrameCount;
  cutFileTexts(f);
  return f;
}

namespace {

// The dry run's answers: the same-title question Yes (a row left checked is one the user
// chose to add), the disc question Yes (No would file none of the rows).
class YesToAll : public FilingQuestions {
 public:
  bool fileDespiteSameTitle(const std::string&, const std::string&) override { return true; }
  bool fileIntoExistingDisc(const std::string&, const std::string&) override { return true; }
};

}  // namespace

void ScanReview::classify(bool initialChecks) {
  YesToAll yes;
  FilingRun dryRun = FilingRun::dryRun(catalog_, Options{}, yes);
  // Empty disc fields refuse the whole filing; the films are still looked at.
  const bool discComplete = !discName_.empty() && !discType_.empty() && !quality_.empty();
  std::vector<std::size_t> rowOfFiled;  // the dry run's films, by their rows
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    ReviewRow& row = rows_[i];
    row.stateDetail.clear();
    if (!row.readable) {
      row.state = ReviewState::Unreadable;
      row.stateDetail = row.failure;
      // Later passes leave the mark alone, yet the row still never reaches the dry run.
      if (initialChecks)
        row.checked = false;
      continue;
    }
    AviInfoData film = recordOf(i);
    // Changes this local copy only; the review's own fields stay empty.
    if (!discComplete) {
      film.DiscType = film.DiscType.empty() ? "?" : film.DiscType;
      film.Quality = film.Quality.empty() ? "?" : film.Quality;
    }
    const AddResult probe = dryRun.check(film);
    // The first pass has no marks yet, so the check's answer decides; later the user's mark does.
    // If rows 0 and 1 hold the same new film, row 1 is a repeat while row 0 is checked, and
    // becomes New once row 0 is unchecked.
    const bool filed = initialChecks ? probe.outcome == AddResult::Outcome::Added : row.checked;
    const AddResult r = filed ? dryRun.file(film) : probe;
    using Outcome = AddResult::Outcome;
    switch (r.outcome) {
      case Outcome::Added:
      case Outcome::SameTitleDeclined:
      case Outcome::DiscDeclined:
        // The state follows whether the question was asked, not how it was answered.
        row.state = r.askedSameTitle ? ReviewState::SameTitle : ReviewState::New;
        if (r.askedSameTitle) {
          row.stateDetail =
              r.earlierFilm == AddResult::kNone
                  ? "Фильм с названием " + quoted(r.foundTitle) +
                        " уже присутствует на одном из дисков"
                  : "Такое же название у файла «" + rows_[rowOfFiled[r.earlierFilm]].path + "»";
        }
        break;
      case Outcome::Duplicate:
        // kNone means the match is in the catalog itself; otherwise the number counts films filed
        // in this run.
        if (r.earlierFilm == AddResult::kNone) {
          row.state = ReviewState::InCatalog;
          row.stateDetail = r.message;
        } else {
          row.state = ReviewState::RepeatedInList;
          row.stateDetail =
              "Тот же фильм, что и в файле «" + rows_[rowOfFiled[r.earlierFilm]].path + "»";
        }
        break;
      case Outcome::Incomplete:
        row.state = ReviewState::NoTitle;
        row.stateDetail = r.message;
        break;
    }
    if (initialChecks)
      row.checked = startsChecked(row.state);
    // Keeps film numbers and rows in step: with rows 0 and 2 filed, the list is {0, 2} and
    // earlierFilm 1 leads to row 2.
    if (filed && r.outcome == Outcome::Added)
      rowOfFiled.push_back(i);
  }
}

}  // namespace kestrova

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "scan/film_index.h"
#include "scan/scan_engine.h"

namespace kestrova {

// Where a found file stands against the catalog and the rest of the list.
enum class ReviewState {
  New,
  InCatalog,       // the add command would refuse it as a duplicate
  SameTitle,       // the add command would ask whether to add it all the same
  Unreadable,      // the probe failed
  RepeatedInList,  // the same film as an earlier file of the list
  NoTitle,         // nothing left of the file name once ".avi" is dropped
};

// The text of the state column (UTF-8); empty for a new film.
const char* reviewStateText(ReviewState state);

// One found file as the review shows it. Texts of the film are Windows-1251 like the
// catalog's; path and messages are UTF-8.
struct ReviewRow {
  std::string path;
  std::uint64_t size = 0;
  bool readable = false;
  FileTexts texts;  // the probe's texts; Title is what will be filed (editable)
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FrameCount = 0;
  std::string failure;  // the probe's message for an unreadable file
  ReviewState state = ReviewState::New;
  std::string stateDetail;  // which film or file the state refers to
  bool checked = false;
};

// The review of a scanned folder: the proposed disc fields and one row per file, each
// classified by the rules of the add command, computed on the caller's thread against the
// catalog as it is now. Keep the catalog unchanged while a review is alive.
class ScanReview {
 public:
  ScanReview(const ScanResult& scan, const Catalog& catalog, std::string quality);

  // The disc fields, Windows-1251: name and type from the proposals, quality as given.
  std::string discName;
  std::string discType;
  const std::string& quality() const { return quality_; }
  // The quality is compared as part of the film, so changing it reclassifies every row.
  void setQuality(std::string quality);

  const std::string& root() const { return root_; }
  std::uint64_t totalBytes() const { return totalBytes_; }
  const std::vector<ScanProblem>& problems() const { return problems_; }

  const std::vector<ReviewRow>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  // A new title reclassifies every row: later rows may repeat it.
  void setTitle(std::size_t row, std::string title);
  void setChecked(std::size_t row, bool checked) { rows_[row].checked = checked; }
  std::vector<std::size_t> checkedRows() const;

  // The record the add command would file for the row, with the disc fields above.
  AviInfoData recordOf(std::size_t row) const;

  // Recomputes every row's state; check marks stay as the user left them.
  void classify();

 private:
  FilmIndex index_;
  std::string quality_;
  std::string root_;
  std::uint64_t totalBytes_ = 0;
  std::vector<ScanProblem> problems_;
  std::vector<ReviewRow> rows_;
  // FillAviData's own rule builds the records, through a catalog of its own.
  std::unique_ptr<Catalog> scratch_;
};

}  // namespace kestrova

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog.h"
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
  FileTexts texts;   // the probe's texts; Title is what will be filed (editable): an NFO's
                     // title when the film has one beside it, else the probe's
  AboutTexts about;  // what the probe found out about the film, filed with it
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FrameCount = 0;
  std::string failure;  // the probe's message for an unreadable file
  ReviewState state = ReviewState::New;
  std::string stateDetail;  // which film or file the state refers to
  bool checked = false;
};

// The review of a scanned folder: the proposed disc fields and one row per file. Each row's
// state comes from a dry run of the filing that "Добавить" does (FilingRun), over the rows in
// order: a checked row is taken as filed when later rows are looked at, an unchecked one is
// only checked. So the state of every row is what filing the checked rows then does, the
// same-title question answered Yes. Computed on the caller's thread against the catalog as
// it is now; keep the catalog unchanged while a review is alive.
class ScanReview {
 public:
  ScanReview(const ScanResult& scan, const Catalog& catalog, std::string quality);

  // The disc fields, Windows-1251: name and type from the proposals, quality as given. Each
  // change reclassifies the rows.
  const std::string& discName() const { return discName_; }
  const std::string& discType() const { return discType_; }
  const std::string& quality() const { return quality_; }
  void setDiscName(std::string name);
  void setDiscType(std::string type);
  void setQuality(std::string quality);

  const std::string& root() const { return root_; }
  std::uint64_t totalBytes() const { return totalBytes_; }
  const std::vector<ScanProblem>& problems() const { return problems_; }

  const std::vector<ReviewRow>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  // A new title, or a check mark, reclassifies the rows after it.
  void setTitle(std::size_t row, std::string title);
  void setChecked(std::size_t row, bool checked);
  // Several rows at once, reclassified once.
  void setChecked(const std::vector<std::size_t>& rows, bool checked);
  std::vector<std::size_t> checkedRows() const;

  // The record that filing the row files, with the disc fields above.
  AviInfoData recordOf(std::size_t row) const;

  // Recomputes every row's state; check marks stay as the user left them.
  void classify() { classify(false); }

 private:
  void classify(bool initialChecks);

  const Catalog& catalog_;
  std::string discName_;
  std::string discType_;
  std::string quality_;
  std::string root_;
  std::uint64_t totalBytes_ = 0;
  std::vector<ScanProblem> problems_;
  std::vector<ReviewRow> rows_;
};

}  // namespace kestrova

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scan/scan_review.h"
#include "session/catalog_session.h"
#include "session/filing.h"

namespace kestrova {

// How the checked films of a review are filed.
struct FilingPolicy {
  // The answer to the same-title question for every film, or nullopt to ask about each.
  // The window answers Yes: its review showed "такое название уже есть" beside the check
  // box, so a film left checked is one the user chose to add.
  std::optional<bool> sameTitleAnswer;
};

struct FilingReport {
  std::string refused;  // UTF-8: why nothing was tried (a disc field is empty)
  // What filing did with each checked row, in row order.
  struct Row {
    std::size_t row;
    AddResult result;
  };
  std::vector<Row> rows;
  std::size_t added = 0;
  std::vector<std::string> skipped;   // UTF-8, one line per film not added and why
  std::size_t discDeclinedFilms = 0;  // films not added because the disc question got No
  std::string declinedDisc;           // UTF-8, that disc's name
};

// Files every checked readable row of the review under the review's disc, each through the
// rules of "Добавить" (FilingRun with the disc fields, the row's title and file texts). The
// add-to-disc question is asked at most once, the name order runs once at the end when
// SortCB is on, and the boxes that would name each duplicate are collected in the report.
// Questions go to the session's user.
FilingReport fileReview(CatalogSession& session, const ScanReview& review,
                        const FilingPolicy& policy);

// The report as lines for the user (UTF-8): what was added, then what was not and why.
std::vector<std::string> describeFiling(const FilingReport& report);
// The files of the review that were not added, counted by why (UTF-8 lines): those left
// unchecked by their state, and the checked ones that filing refused or a No declined.
// Empty when every file was added.
std::vector<std::string> describeNotAdded(const ScanReview& review, const FilingReport& report);

}  // namespace kestrova

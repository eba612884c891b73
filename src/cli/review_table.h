#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "scan/scan_review.h"
#include "terminal_text.h"

namespace kestrova::cli {

// The review of a scanned folder as text: the disc fields, then one line per file with
// its check mark, texts and state, in aligned columns (UTF-8).
void printReviewTable(std::ostream& os, const ScanReview& review);

}  // namespace kestrova::cli

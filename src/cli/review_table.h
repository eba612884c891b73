#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "scan/scan_review.h"

namespace kestrova::cli {

// The review of a scanned folder as text: the disc fields, then one line per file with
// its check mark, texts and state, in aligned columns (UTF-8).
void printReviewTable(std::ostream& os, const ScanReview& review);

// UTF-8 text with its control characters (C0, DEL, C1) shown as "?", so that no file name
// can drive the terminal.
std::string terminalText(std::string_view utf8);

}  // namespace kestrova::cli

#pragma once

#include <string>
#include <string_view>

namespace kestrova {

inline constexpr std::string_view kTextReportExtension = ".txt";
inline constexpr std::string_view kHtmlReportExtension = ".htm";

// The name a report is written under: `path` with `extension` appended when its last
// component has no "." at all; otherwise unchanged, whatever extension it has.
std::string withDefaultExtension(const std::string& path, std::string_view extension);

// Writes a report's bytes, replacing any file of that name but a catalog, which it refuses
// (StoreError). The bytes go to a file beside
// it first, so a failure leaves the earlier file whole; throws StoreError (UTF-8 message).
void writeReportFile(const std::string& path, std::string_view bytes);

}  // namespace kestrova

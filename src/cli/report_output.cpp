#include "report_output.h"

#include "text/cp1251.h"

namespace kestrova::cli {

std::string reportForStandardOutput(std::string_view fileBytes, bool html, bool raw) {
  if (raw)
    return std::string(fileBytes);
  std::string utf8 = cp1251ToUtf8(fileBytes);
  if (html) {
    // The page's second line declares its encoding; only that line names it.
    constexpr std::string_view kFileCharset = "charset=windows-1251";
    if (const auto at = utf8.find(kFileCharset); at != std::string::npos)
      utf8.replace(at, kFileCharset.size(), "charset=utf-8");
  }
  return utf8;
}

}  // namespace kestrova::cli

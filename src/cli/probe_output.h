#pragma once

#include <string>

#include "probe/avi_probe.h"

namespace kestrova::cli {

// One JSON object (no line end) for a probed file: the file texts decoded from
// Windows-1251, the three numbers, the DVD preselection, the container's name, the size in
// bytes and the duration in seconds, then the about texts that hold a text (Year, Genre…);
// or the failure message.
// Bytes of `path` that are not UTF-8 show as U+FFFD.
std::string probeJson(const std::string& path, const ProbeResult& result);

// The file texts under the main window's labels, one per line after the file's path, then
// the about texts that hold a text, the labels aligned over all the rows shown. Control
// characters, which a terminal would act on, show as "?".
std::string probeText(const std::string& path, const FileTexts& texts,
                      const AboutTexts& about = {});

// The decimal separator of the probe's numbers for the locale's decimal point (UTF-8, as
// localeconv gives it): its Windows-1251 byte, or "." when it has none.
char decimalSeparatorOf(const char* localeDecimalPoint);

}  // namespace kestrova::cli

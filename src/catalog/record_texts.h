#pragma once

#include <string_view>

namespace kestrova {

// The units a film record's texts carry, as the probe writes them and the catalog file keeps
// them (Windows-1251). They belong to the file, not to the interface: a translation of the
// window must leave them as they are.
inline constexpr std::string_view kRecordMegabytes = " \xCC\xC1";  // " МБ"
inline constexpr std::string_view kRecordKbps = " kbps";

}  // namespace kestrova

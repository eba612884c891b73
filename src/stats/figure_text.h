#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// Figures of the whole catalog as the user reads them (ASCII, so good in either code page).

// `value` rounded half away from zero to `decimals` places, with `separator`:
// 2.725 → "2.73" (2 places), 4 → "4.00".
std::string formatFixed(double value, int decimals, char separator);
// A playing time as hours:minutes:seconds, minutes and seconds in two digits, hours as many
// as it takes: 19611 → "5:26:51", 360000 → "100:00:00".
std::string formatPlayingTime(std::int64_t seconds);

}  // namespace kestrova

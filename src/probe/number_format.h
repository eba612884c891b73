#pragma once

#include <string>

namespace kestrova {

// The number texts of the probe. `separator` is the decimal separator of the user's
// locale. Rounding in the display patterns works on the value's decimal digits (its
// shortest round-trip decimal form), so 1.005 rounds to 1.01 as the user reads it, even
// though the nearest double lies a little below.

// The "#" / "#.##" display pattern with `decimals` places: rounded half away from zero,
// no leading zero (0.5 → ".5"), trailing zeros and a bare separator dropped, and the
// empty text for a value that rounds to 0. Negative values carry a minus sign.
std::string formatHashPattern(double value, int decimals, char separator);

// General number format: at most 15 significant digits (rounded half away from zero),
// trailing zeros dropped; plain notation from 0.00001 up to 15 integer digits, otherwise
// d.dddE-n / d.dddE+n.
std::string formatGeneral(double value, char separator);

// Seconds as "h:m:s": whole hours and minutes truncated toward zero, the remaining
// seconds rounded halves to even, so 119.6 gives "0:1:60".
std::string formatDuration(double seconds);

// Nearest whole number, halves to the even neighbour (702.5 → 702).
double roundHalfEven(double value);

}  // namespace kestrova

#pragma once

#include <string>
#include <string_view>

namespace kestrova {

// Whether libdvdread may be handed an IFO file of these bytes: every table the library
// reads when it opens the file lies whole inside the file's whole sectors, and every count
// and offset in them stays inside its table. libdvdread trusts these numbers, and some of
// its paths for a table that does not read free memory twice, so a file it would stumble
// on must never reach it. Empty when the file may go; otherwise what is wrong, for the user.
// `titleSet` 0 is VIDEO_TS.IFO, 1–99 a title set's VTS_nn_0.IFO.
std::string checkIfoBytes(std::string_view bytes, int titleSet);

// The same for the IFO file of `titleSet` in the VIDEO_TS folder `videoTs` (file names in
// any letter case); a file that is missing is left to the library, which falls back on
// the backup copy.
std::string checkIfoFile(const std::string& videoTs, int titleSet);

}  // namespace kestrova

#pragma once

#include <string>
#include <vector>

#include "cli_io.h"
#include "scan/scan_frames.h"

namespace kestrova::cli {

// Keeps the poster beside each of the films `jobs` (their files and their texts as filed)
// beside the catalog, the catalog's lock taken for each poster alone: the caller holds it
// no longer. Says how many were kept on the output and why any was not on the error
// stream; nothing when no film had a poster beside it. A poster not kept leaves the exit
// status alone: nobody asked for it, and the film is filed all the same.
void keepPosters(const std::string& catalog, const std::vector<FramesJob>& jobs, CliIo& io);

}  // namespace kestrova::cli

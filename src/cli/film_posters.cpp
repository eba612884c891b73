/*
 * Has the films' posters kept and reports the outcome: the first line describePosters returns goes
 * to the output, the rest to the error stream.
 */
#include "film_posters.h"

#include "scan/scan_posters.h"
#include "terminal_text.h"

namespace kestrova::cli {

void keepPosters(const std::string& catalog, const std::vector<FramesJob>& jobs, CliIo& io) {
  const std::vector<std::string> lines = describePosters(keepPostersOf(catalog, jobs));
  if (lines.empty())
    return;
  io.out << terminalText(lines.front()) << "\n";
  for (std::size_t i = 1; i < lines.size(); ++i)
    complain(io) << terminalText(lines[i]) << "\n";
}

}  // namespace kestrova::cli

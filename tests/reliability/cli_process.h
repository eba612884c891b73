#pragma once

#include <string>
#include <vector>

namespace kestrova::test {

// How one run of the built kestrova-cli went.
struct CliRun {
  bool timedOut = false;  // killed after the time limit
  bool exited = false;    // ended by exit, not by a signal
  int status = -1;        // exit status when exited
  std::string out, err;
};

// Runs kestrova-cli with `args` in `folder`, standard input empty (no terminal), under
// LC_ALL=C.UTF-8; kills it after `timeoutMs`.
CliRun runCliProcess(const std::vector<std::string>& args, const std::string& folder,
                     int timeoutMs = 10000);

}  // namespace kestrova::test

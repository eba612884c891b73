// A media worker that misbehaves on request, for the tests of what a failing worker costs:
// a film whose name holds one of the words below makes it fail in that way; any other is
// read as kestrova-media reads it.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "media/media_service.h"

namespace {

void writeRaw(const std::string& bytes) {
  if (::write(3, bytes.data(), bytes.size()) < 0)
    std::_Exit(1);
}

std::string answer(const kestrova::MediaRequest& request) {
  const std::string& path = request.path;
  if (path.find("abort-worker") != std::string::npos)
    std::abort();  // as glibc does on a double free
  if (path.find("hang-worker") != std::string::npos) {
    for (;;)
      ::pause();
  }
  if (path.find("spin-worker") != std::string::npos) {
    volatile unsigned long turns = 0;
    for (;;)
      turns = turns + 1;
  }
  if (path.find("exit-worker") != std::string::npos)
    std::_Exit(0);
  if (path.find("huge-answer") != std::string::npos) {
    writeRaw(std::string("\xF0\xFF\xFF\x7F", 4));
    std::_Exit(0);
  }
  if (path.find("garbled-answer") != std::string::npos)
    return "garbled";
  if (path.find("lying-answer") != std::string::npos) {
    kestrova::MediaRead lie;
    lie.facts.container = "MP4";
    lie.facts.durationSeconds = 60;
    lie.facts.width = -640;
    lie.facts.height = 480;
    return kestrova::encodeMediaRead(lie);
  }
  return kestrova::answerMediaRequest(request);
}

}  // namespace

int main() {
  std::signal(SIGPIPE, SIG_IGN);
  return kestrova::serveMediaRequests(3, answer);
}

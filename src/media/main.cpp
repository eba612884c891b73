// kestrova-media: reads films for Kestrova's programs, which start it and talk to it over
// descriptor 3 (see probe/media_protocol.h). FFmpeg's libraries and libdvdread live only
// here, so that a file they stumble on costs one answer, never the program that asked.
#include <csignal>
#include <cstdio>

#include "media/media_service.h"

namespace {

constexpr int kChannel = 3;
// Decoding a frame of 8K UHD with its scaled copy fits well inside this; a hostile file
// that wants more gets an allocation failure instead.
constexpr std::size_t kAddressSpace = std::size_t{1} << 30;

}  // namespace

int main(int argc, char** argv) {
  (void)argv;
  if (argc > 1) {
    std::fprintf(stderr, "kestrova-media is started by Kestrova's programs, not by hand\n");
    return 2;
  }
  // A closed channel is an error to see, not a signal to die of mid-answer.
  std::signal(SIGPIPE, SIG_IGN);
  kestrova::limitMediaWorker(kAddressSpace);
  return kestrova::serveMediaRequests(kChannel, kestrova::answerMediaRequest);
}

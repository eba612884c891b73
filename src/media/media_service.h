#pragma once

#include <functional>
#include <string>

#include "probe/media_protocol.h"

namespace kestrova {

// What the worker does for one request, with FFmpeg's libraries and libdvdread: the
// answer's body. Running out of memory is an answer too.
std::string answerMediaRequest(const MediaRequest& request);

// The worker's own limits, set once at its start: no address space past `addressSpaceBytes`
// (left alone in builds with AddressSanitizer, which reserves terabytes of it), no core
// files.
void limitMediaWorker(std::size_t addressSpaceBytes);

// Reads requests from `fd` and writes each answer back until the other end closes, a
// message is malformed or a write fails. Before each request the processor time left is
// set to the request's. The exit status of the worker.
int serveMediaRequests(int fd, const std::function<std::string(const MediaRequest&)>& answer);

}  // namespace kestrova

#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "probe/film_frames.h"
#include "probe/film_poster.h"
#include "probe/media_facts.h"
#include "probe/media_protocol.h"

namespace kestrova {

// How long one film may take in the worker: wall-clock time, watched here, and processor
// time, which the worker's system limit enforces.
struct MediaWorkerLimits {
  std::chrono::milliseconds probeWall{10000};
  std::chrono::milliseconds framesWall{30000};
  std::uint32_t probeCpuSeconds = 8;
  std::uint32_t framesCpuSeconds = 25;
  std::chrono::milliseconds posterWall{10000};
  std::uint32_t posterCpuSeconds = 8;
};

// The beginning of every reason a film gets when the worker failed on it: it crashed, ran
// past a limit or gave no sensible answer.
inline constexpr std::string_view kUnreadableFile = "файл не удалось прочитать: ";

// One media worker process, kestrova-media, started on the first request and again after
// it failed. The worker alone runs FFmpeg and libdvdread; whatever a file does to it costs
// that file a reason and nothing else. Not for two threads at once.
class MediaWorker {
 public:
  explicit MediaWorker(std::string program, MediaWorkerLimits limits = {});
  ~MediaWorker();
  MediaWorker(const MediaWorker&) = delete;
  MediaWorker& operator=(const MediaWorker&) = delete;

  MediaRead readFacts(const std::string& path);
  MediaRead readDvdVideo(const std::string& videoTs);
  FilmFrames takeFrames(const std::string& path);
  FilmPoster takePoster(const std::string& path);

  // The worker's process, -1 while none runs.
  pid_t pid() const { return pid_; }

 private:
  MediaRead probe(MediaRequestKind kind, const std::string& path);
  // The answer's body, or nothing with the reason in `failure` (the worker is gone then).
  std::optional<std::string> ask(const MediaRequest& request, std::chrono::milliseconds wall,
                                 std::size_t largestAnswer, std::string& failure);
  std::string start();
  // Ends the worker, by force unless it is already gone; why it ended, in words.
  std::string stop(bool force);

  std::string program_;
  MediaWorkerLimits limits_;
  pid_t pid_ = -1;
  pid_t owner_ = -1;  // the process that started the worker
  int channel_ = -1;
};

// The worker program: $KESTROVA_MEDIA_WORKER when set, else kestrova-media beside this
// program, else in ../libexec/kestrova/ from it (the installed layout).
std::string mediaWorkerProgram();

// The worker of this thread, kept for the life of the thread so that a scan or a window
// starts it once; each thread that reads films has its own.
MediaWorker& threadMediaWorker();

}  // namespace kestrova

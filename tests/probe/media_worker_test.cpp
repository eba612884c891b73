// The media worker as the programs use it: a real kestrova-media, and a worker that
// crashes, hangs or lies on request (tests/fault_media_worker), each a real process.
#include "probe/media_worker.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

#include "probe/media_protocol.h"

namespace kestrova {
namespace {

// The fault worker reads this film properly too, so the failure cases use it before and after each
// fault.
const std::string kGoodFilm = std::string(KESTROVA_TEST_DATA) + "/media/h264_aac.mkv";

// compare stops at the end of text, so a text shorter than head is simply unequal and no length
// check is needed.
bool startsWith(const std::string& text, std::string_view head) {
  return text.compare(0, head.size(), head) == 0;
}

TEST(MediaWorker, OneWorkerReadsFilmAfterFilm) {
  MediaWorker worker(mediaWorkerProgram());
  const MediaRead first = worker.readFacts(kGoodFilm);
  ASSERT_TRUE(first.ok()) << first.problem;
  EXPECT_EQ(first.facts.container, "Matroska");
  const pid_t pid = worker.pid();
  EXPECT_GT(pid, 0);
  // A file the worker rejects is an ordinary answer, without the kUnreadableFile prefix that marks
  // a failed worker, so the process goes on and keeps its pid.
  const MediaRead notAFilm =
      worker.readFacts(std::string(KESTROVA_TEST_DATA) + "/media/random_bytes.mp4");
  EXPECT_FALSE(notAFilm.ok());
  EXPECT_FALSE(startsWith(notAFilm.problem, kUnreadableFile)) << notAFilm.problem;
  const FilmFrames frames = worker.takeFrames(kGoodFilm);
  EXPECT_TRUE(frames.ok()) << frames.problem;
  EXPECT_EQ(worker.pid(), pid) << "the worker was started again without a failure";

  // Killed from outside while it waits: the next film is read by a new worker.
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  // kill can return before the process is gone, and a read sent too early could still reach the
  // old worker. So the third field of its stat file is polled until it says Z, dead but not yet
  // reaped, or the file has vanished. The file is opened anew in each pass to get a fresh state,
  // and the program name in the second field must hold no spaces.
  for (std::string state; state != "Z";) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip;
    if (!(stat >> skip >> skip >> state))
      break;
  }
  const MediaRead afterKill = worker.readFacts(kGoodFilm);
  EXPECT_TRUE(afterKill.ok()) << afterKill.problem;
  EXPECT_NE(worker.pid(), pid);
}

// Each way a worker can fail costs that one film a reason; the next film is read by a new
// worker.
TEST(MediaWorker, AFailingWorkerCostsOnlyThatFilm) {
  using std::chrono::milliseconds;
  // The file name picks the fault, so these paths need not exist. The hang case's limit shows in
  // its reason: 5000 ms becomes 5 s. The others get 60 s, so that a slow machine does not turn
  // their reason into a timeout; the spinning worker meets the 1 s CPU limit set below long before
  // that. Exit code 0 is still a failure when no answer came.
  const struct {
    const char* film;
    const char* reason;
    milliseconds wall;  // short only where the worker hangs
  } cases[] = {
      {"abort-worker.mkv", "программа чтения видео упала (SIGABRT)", milliseconds(60000)},
      {"hang-worker.mkv", "нет ответа за 5 с", milliseconds(5000)},
      {"spin-worker.mkv", "превышено время процессора", milliseconds(60000)},
      {"exit-worker.mkv", "программа чтения видео завершилась без ответа (код 0)",
       milliseconds(60000)},
      {"huge-answer.mkv", "ответ программы чтения видео слишком велик", milliseconds(60000)},
      {"garbled-answer.mkv", "ответ программы чтения видео повреждён", milliseconds(60000)},
      {"lying-answer.mkv", "ответ программы чтения видео повреждён", milliseconds(60000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.film);
    MediaWorkerLimits limits;
    limits.probeWall = c.wall;
    limits.probeCpuSeconds = 1;
    MediaWorker worker(KESTROVA_FAULT_WORKER_PATH, limits);
    // A good read first shows that the worker runs, so the reason below comes from the fault and
    // not from a failed start.
    ASSERT_TRUE(worker.readFacts(kGoodFilm).ok());
    const MediaRead failed = worker.readFacts(std::string("/nowhere/") + c.film);
    EXPECT_EQ(failed.problem, std::string(kUnreadableFile) + c.reason);
    EXPECT_EQ(worker.pid(), -1) << "a failed worker is left running";
    const MediaRead next = worker.readFacts(kGoodFilm);
    EXPECT_TRUE(next.ok()) << next.problem;
  }
  MediaWorker worker(KESTROVA_FAULT_WORKER_PATH);
  const FilmFrames frames = worker.takeFrames("/nowhere/abort-worker.mkv");
  EXPECT_TRUE(frames.frames.empty());
  EXPECT_EQ(frames.problem,
            std::string(kUnreadableFile) + "программа чтения видео упала (SIGABRT)");
}

// A program that cannot be started comes back as a problem naming its path, not as an exception
// from the constructor or the read.
TEST(MediaWorker, AMissingWorkerProgramIsAReason) {
  MediaWorker worker("/nowhere/kestrova-media");
  const MediaRead r = worker.readFacts(kGoodFilm);
  EXPECT_TRUE(startsWith(r.problem, kUnreadableFile)) << r.problem;
  EXPECT_NE(r.problem.find("/nowhere/kestrova-media"), std::string::npos) << r.problem;
}

TEST(MediaProtocol, AnswersCrossTheChannelUnchanged) {
  // The values include a size beyond 32 bits, a fractional duration, title bytes that are not
  // UTF-8 and a tag of exactly the longest length allowed.
  MediaRead read;
  read.facts.container = "DVD-Video";
  read.facts.sizeBytes = 4'700'000'000;
  read.facts.durationSeconds = 7260.5;
  read.facts.video = {"mpeg2video", "", 0x3267706D, 0};
  read.facts.width = 720;
  read.facts.height = 576;
  read.facts.frameRate = 25;
  read.facts.hasAudio = true;
  read.facts.audio = {"ac3", "ATSC A/52A (AC-3)", 0, 448000};
  read.facts.title = "\xCC\xEE\xE9 \xF4\xE8\xEB\xFC\xEC";
  read.facts.tags = {"1979-05-25", "Драма", std::string(kLongestMediaTag, 'x')};
  const auto back = parseMediaRead(encodeMediaRead(read));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(encodeMediaRead(*back), encodeMediaRead(read));
  EXPECT_EQ(back->facts.title, read.facts.title);
  EXPECT_EQ(back->facts.tags, read.facts.tags);

  FilmFrames frames;
  // Position and last data byte differ in each frame, so frames swapped on the way would show. Six
  // frames are accepted, where the next test has five refused.
  for (int i = 0; i < 6; ++i)
    frames.frames.push_back(
        {kFrameWidth, 240, i * 1.5, std::string("\xFF\xD8 jpeg ", 8) + char('0' + i)});
  const auto framesBack = parseFilmFrames(encodeFilmFrames(frames));
  ASSERT_TRUE(framesBack.has_value());
  EXPECT_EQ(encodeFilmFrames(*framesBack), encodeFilmFrames(frames));
}

// The encoder writes these bad values as they are, so the refusal has to come from the parser.
TEST(MediaProtocol, MalformedAnswersAreRefused) {
  MediaRead good;
  good.facts = {"MP4", 1000, 60, {"h264", "", 0, 0}, 640, 480, 25, false, {}, "", {}};
  const std::string facts = encodeMediaRead(good);
  MediaRead noDuration = good;
  noDuration.facts.durationSeconds = 0;
  MediaRead hugeFrame = good;
  hugeFrame.facts.width = 100000;
  MediaRead longTag = good;
  longTag.facts.tags.comment.assign(kLongestMediaTag + 1, 'x');

  FilmFrames five;
  for (int i = 0; i < 5; ++i)
    five.frames.push_back({kFrameWidth, 240, 0, "jpeg"});
  // Six good frames with a problem text, so that only the problem makes the answer wrong; the copy
  // below clears it again and breaks just one frame's width.
  FilmFrames problemAndFrames = five;
  problemAndFrames.frames.push_back({kFrameWidth, 240, 0, "jpeg"});
  problemAndFrames.problem = "кадр на 10 % не декодируется";
  FilmFrames wideFrames = problemAndFrames;
  wideFrames.problem.clear();
  wideFrames.frames[3].width = 4000;

  // The text case starts with a huge length and has two bytes behind it. Its literal is split
  // because a and b are hex digits and would otherwise join the escape before them.
  const struct {
    const char* what;
    std::string body;
    bool frames;
  } cases[] = {
      {"empty", "", false},
      {"cut short", facts.substr(0, facts.size() - 3), false},
      {"a byte too many", facts + "x", false},
      {"a text longer than it all",
       std::string("\xFF\xFF\xFF\x7F"
                   "ab",
                   6),
       false},
      {"no duration", encodeMediaRead(noDuration), false},
      {"an impossible frame size", encodeMediaRead(hugeFrame), false},
      {"a tag longer than the worker passes", encodeMediaRead(longTag), false},
      {"five frames", encodeFilmFrames(five), true},
      {"frames and a problem", encodeFilmFrames(problemAndFrames), true},
      {"a frame of another width", encodeFilmFrames(wideFrames), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.frames)
      EXPECT_FALSE(parseFilmFrames(c.body).has_value());
    else
      EXPECT_FALSE(parseMediaRead(c.body).has_value());
  }
}

}  // namespace
}  // namespace kestrova

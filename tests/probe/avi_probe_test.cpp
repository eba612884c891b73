/*
 * Checks how an AVI header becomes the texts shown for a film, and which files give a failure
 * status instead. AviHeader builds a well-formed header, a test changes fields or patches bytes,
 * and the result goes to a temporary file because the probe takes a path. The ReadAviHeaderValues
 * tests look one step earlier, at the raw numbers. There sizes stored in the file steer the
 * reading: with S the value at 28, L lies at S + 36, the handler's length byte at S + 55 and H at
 * S + L + 56, in 32-bit arithmetic.
 */
#include "probe/avi_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "avi_bytes.h"
#include "probe/header_values.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::AviHeader;
using test::put32;
using test::putText;
using test::TempDir;
using test::w;
using Status = ProbeResult::Status;

// The folder is removed on return, so the result has to stand without the file. The title is
// "film" for every caller.
ProbeResult probeBytes(const std::string& bytes, char separator = '.') {
  const TempDir dir;
  return probeAviFile(dir.write("film.avi", bytes), separator);
}

TEST(ProbeAviFile, WorkedExample) {
  const TempDir dir;
  const ProbeResult r = probeAviFile(dir.write("movie.avi", AviHeader{}.bytes()));
  ASSERT_EQ(r.status, Status::Ok);
  // F = 1e6 / 40000 = 25, T = 157500 / 25 = 6300 s, M = 734003200 / 2^20 = 700,
  // V = (734003200 / 6300 − 16000) / 1000 × 8 − 5 = 799.07, A = 128,
  // B = 799067.6 / (640 × 272 × 25) = 0.18361.
  const FileTexts expected{"movie", w("700 МБ"), "1:45:0",         "640x272",  "XVID",
                           "XVID",  "799 kbps",  "MPEG-1 Layer 3", "128 kbps", "0.183"};
  // The last text is cut, not rounded: 0.18361 gives 0.183, where rounding would give 0.184. The
  // seconds of the duration are not padded, so 6300 s reads 1:45:0.
  EXPECT_EQ(r.texts, expected);
  EXPECT_EQ(r.Width, 640);
  EXPECT_EQ(r.Height, 272);
  EXPECT_EQ(r.FrameCount, 157500);
  EXPECT_FALSE(r.selectsDvd);
}

TEST(ProbeAviFile, DecimalSeparatorIsAParameter) {
  AviHeader h;
  h.riffSize = 734527488;  // 700.5 MB
  const ProbeResult r = probeBytes(h.bytes(), ',');
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.texts.FileSize, w("700,5 МБ"));
  EXPECT_EQ(r.texts.Bpp, "0,183");
}

TEST(ProbeAviFile, ReadsTheSecondStreamAfterALargeFirstList) {
  AviHeader h;
  // The padding raises L from 116 to 116 + 8 + 4096 = 4220 and moves the audio list from 212 to
  // 4316. A reader with fixed positions would find padding there.
  h.videoJunk = 4096;
  h.formatTag = 0x2000;
  h.audioByteRate = 48000;
  const ProbeResult r = probeBytes(h.bytes());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.texts.AudioCodec, "AC3");
  EXPECT_EQ(r.texts.AudioBitrate, "384 kbps");
  EXPECT_EQ(r.texts.VideoBitrate, "543 kbps");  // (116508.44 − 48000) × 0.008 − 5
}

TEST(ProbeAviFile, UnreadableFilesGiveNoResult) {
  const TempDir dir;
  std::string header32 = AviHeader{}.bytes().substr(0, 32);
  AviHeader zeroFrameTime;
  // A frame time of 0 makes the file unreadable, although F = 1e6 / frameTime would divide by it;
  // the division statuses are for the zero divisors that come after it.
  zeroFrameTime.frameTime = 0;
  const std::string cases[] = {
      dir.write("empty.avi", ""),
      dir.write("short.avi", header32),  // ends just before the frame time
      dir.write("zero-frame-time.avi", zeroFrameTime.bytes()),
      (dir.path() / "missing.avi").string(),
      dir.path().string(),  // a folder
      "",
  };
  for (const auto& path : cases) {
    const ProbeResult r = probeAviFile(path);
    EXPECT_EQ(r.status, Status::Unreadable) << path;
    EXPECT_EQ(r.texts, FileTexts{}) << path;
  }
}

TEST(ProbeAviFile, FifoIsRefusedWithoutWaitingForAWriter) {
  const TempDir dir;
  const std::string fifo = (dir.path() / "pipe.avi").string();
  // The FIFO has no writer, so a plain blocking open would never return. /dev/null opens at once
  // but has no content, and gets the same status.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(probeAviFile(fifo).status, Status::Unreadable);
  EXPECT_EQ(probeAviFile("/dev/null").status, Status::Unreadable);
}

TEST(ProbeAviFile, MissingBytesReadAsZero) {
  // The file ends inside the frame time 0x01009C40: the three bytes that are there give
  // 0x9C40 = 40000, and the frame count after them reads as 0.
  AviHeader h;
  h.frameTime = 0x01009C40;
  // The frame time takes bytes 32 to 35, low byte first: 40 9C 00 01. A cut at 35 loses only the
  // 01.
  const std::string cut = h.bytes().substr(0, 35);
  const TempDir dir;
  const AviHeaderValues v = readAviHeaderValues(dir.write("cut.avi", cut));
  EXPECT_EQ(v.frameTime, 40000);
  EXPECT_EQ(v.frameCount, 0);
  EXPECT_EQ(v.riffSize, 734003200);
  // No frames make T = 0, and the size, which is not 0, is divided by it.
  EXPECT_EQ(probeAviFile(dir.write("cut.avi", cut)).status, Status::DivisionByZero);
}

TEST(ProbeAviFile, ZeroDivisorsAreReportedNotComputed) {
  struct Case {
    const char* what;
    AviHeader header;
    Status status;
  } cases[] = {
      {"frame count 0",
       [] {
         AviHeader h;
         // T = 0 / 25 = 0, so the byte rate is 734003200 / 0: a nonzero number over zero.
         h.frameCount = 0;
         return h;
       }(),
       Status::DivisionByZero},
      {"frame count 0, size 0",
       [] {
         AviHeader h;
         h.frameCount = 0;
         // With the size 0 as well, the same step is 0 / 0, which has its own status.
         h.riffSize = 0;
         return h;
       }(),
       Status::InvalidOperation},
      {"width 0",
       [] {
         AviHeader h;
         // The duration and V are fine here; the division that fails is the last one, V over width
         // × height × F.
         h.width = 0;
         return h;
       }(),
       Status::DivisionByZero},
      {"height 0",
       [] {
         AviHeader h;
         h.height = 0;
         return h;
       }(),
       Status::DivisionByZero},
      // 65536 × 65536 wraps to 0 in 32 bits.
      {"area wraps to 0",
       [] {
         AviHeader h;
         h.width = 65536;
         h.height = 65536;
         return h;
       }(),
       Status::DivisionByZero},
      // V = (625 / 1 − 0) / 1000 × 8 − 5 = 0 exactly, and the area is 0: 0 / 0.
      {"video bitrate 0, area 0",
       [] {
         AviHeader h;
         // F = 1e6 / 1000000 = 1, so one frame lasts T = 1 s. 625 bytes a second are 5 kbps,
         // exactly the 5 that V subtracts.
         h.riffSize = 625, h.frameTime = 1000000, h.frameCount = 1, h.audioByteRate = 0;
         h.width = 0;
         return h;
       }(),
       Status::InvalidOperation},
  };
  for (const auto& c : cases) {
    const ProbeResult r = probeBytes(c.header.bytes());
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.texts, FileTexts{}) << c.what;
  }
}

TEST(ProbeAviFile, DvdIsPreselectedAbove702AndAHalfMegabytes) {
  struct Case {
    std::int32_t riffSize;
    bool dvd;
  } cases[] = {
      {736624640, false},  // exactly 702.5 MB rounds to the even 702
      {736624641, true},  {734003200, false}, {-2147483648, false}, {2147483647, true},
  };
  for (const auto& c : cases) {
    AviHeader h;
    // The size is signed: 2147483647 is just under 2048 MB and selects the DVD, while -2147483648
    // counts as -2048 MB and does not. Neither makes the probe fail.
    h.riffSize = c.riffSize;
    const ProbeResult r = probeBytes(h.bytes());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.selectsDvd, c.dvd) << c.riffSize;
  }
}

TEST(ProbeAviFile, CodecNamesFromTheHeader) {
  struct Case {
    std::string handler;
    std::string compression;
    // The byte before the handler is used as its length. 's' is 115, more than the four letters
    // there are, so all four count; 2 leaves "di" of "div3", which is shown as it is.
    std::uint8_t handlerCount;
    std::uint16_t formatTag;
    std::string video;
    std::string audio;
  } cases[] = {
      {"divx", "DX50", 's', 1, "DivX 5", "PCM"},
      {"XVID", "FMP4", 's', 255, "XVID", "Unknown (255)"},
      {"div3", "DIV3", 2, 353, "di", "DivX Audio"},
      {"xvid", "XVID", 's', 8193, "XviD", "DTS"},
  };
  for (const auto& c : cases) {
    AviHeader h;
    h.handler = c.handler;
    h.compression = c.compression;
    h.formatTag = c.formatTag;
    std::string bytes = h.bytes();
    // With S = 56 this is byte 111, right before the handler at 112.
    bytes[56 + 55] = static_cast<char>(c.handlerCount);  // last letter of "vids"
    const ProbeResult r = probeBytes(bytes);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.texts.VideoCodec, c.video) << c.handler;
    // The length byte does not shorten the FourCC: the third case still gives "DIV3".
    EXPECT_EQ(r.texts.FourCC, c.compression);
    EXPECT_EQ(r.texts.AudioCodec, c.audio) << c.formatTag;
  }
}

TEST(ProbeAviFile, ZeroBytesStayInTheTexts) {
  AviHeader h;
  // Built with a count, because a literal would end at its first zero byte. The texts must keep
  // four zero characters and not turn into empty strings.
  h.handler = std::string(4, '\0');
  h.compression = std::string(4, '\0');
  const ProbeResult r = probeBytes(h.bytes());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.texts.FourCC, std::string(4, '\0'));
  EXPECT_EQ(r.texts.VideoCodec, std::string(4, '\0'));
}

// Negative sizes and widths are computed with, not refused. Here V and the area are both negative,
// so their quotient is positive again.
TEST(ProbeAviFile, ValuesOutsideAnAviFileGiveTheirFormulaTexts) {
  AviHeader h;
  h.riffSize = -2147483648;  // 0x80000000
  h.audioByteRate = 0;
  h.width = -640;
  const ProbeResult r = probeBytes(h.bytes());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.texts.FileSize, w("-2048 МБ"));
  // A byte rate of 0 leaves the number out and keeps the unit with its space.
  EXPECT_EQ(r.texts.AudioBitrate, " kbps");
  // V = (−2147483648 / 6300) / 1000 × 8 − 5 = −2731.9
  EXPECT_EQ(r.texts.VideoBitrate, "-2732 kbps");
  EXPECT_EQ(r.texts.FrameSize, "-640x272");
  // B = −2731.90 × 1000 / (−174080 × 25) = 0.62773…
  EXPECT_EQ(r.texts.Bpp, "0.627");
  EXPECT_EQ(r.Width, -640);
}

TEST(ProbeAviFile, TitleComesFromTheFileName) {
  const TempDir dir;
  const std::string bytes = AviHeader{}.bytes();
  // Only the last extension goes; the dot inside the name stays.
  EXPECT_EQ(probeAviFile(dir.write("Матрица.part1.avi", bytes)).texts.Title, w("Матрица.part1"));
  // The whole name counts as the extension here. std::filesystem's stem() would return ".avi"
  // instead, so it cannot simply take over this step.
  EXPECT_EQ(probeAviFile(dir.write(".avi", bytes)).texts.Title, "");
  EXPECT_EQ(probeAviFile(dir.write("line\nbreak[1].avi", bytes)).texts.Title, "line?break[1]");
  // FF occurs in no valid UTF-8 text. The title gets a question mark for it, while the failure
  // message puts the replacement character U+FFFD.
  EXPECT_EQ(probeAviFile(dir.write("bad\xFF.avi", bytes)).texts.Title, "bad?");
}

TEST(ProbeFailureMessage, TextsTheUserSees) {
  ProbeResult r;
  r.status = Status::Unreadable;
  EXPECT_EQ(probeFailureMessage(r, "/films/a.avi"),
            "Невозможно открыть /films/a.avi возможно файл используется другой программой или "
            "имеет неверный формат");
  EXPECT_EQ(probeFailureMessage(r, "/films/\xFF.avi"),
            "Невозможно открыть /films/\xEF\xBF\xBD.avi возможно файл используется другой "
            "программой или имеет неверный формат");
  r.status = Status::DivisionByZero;
  // The path appears only in the message for unreadable files; "x" leaves no trace here.
  EXPECT_EQ(probeFailureMessage(r, "x"), "Floating point division by zero");
  r.status = Status::InvalidOperation;
  EXPECT_EQ(probeFailureMessage(r, "x"), "Invalid floating point operation");
}

// Positions from corrupt size fields.

TEST(ReadAviHeaderValues, NegativePositionsReadNothing) {
  std::string bytes = AviHeader{}.bytes();
  // S = -100 puts L at -64 and the handler at -44. L then reads as 0, so H is looked for at -100 +
  // 0 + 56 = -44 and is 0 too.
  put32(bytes, 28, static_cast<std::uint32_t>(-100));  // S: S + 36, S + 55, … < 0
  const TempDir dir;
  const AviHeaderValues v = readAviHeaderValues(dir.write("film.avi", bytes));
  EXPECT_EQ(v.frameTime, 40000);
  EXPECT_EQ(v.firstListSize, 0);
  EXPECT_EQ(v.handlerCount, 0);
  EXPECT_EQ(v.handler, (std::array<char, 4>{}));
  EXPECT_EQ(v.secondHeaderSize, 0);
  EXPECT_EQ(v.formatTag, 0);
  EXPECT_EQ(v.audioByteRate, 0);
  // The compression and the frame time have fixed positions that do not depend on S, so a bad S
  // leaves them intact.
  EXPECT_EQ(v.compression, (std::array<char, 4>{'X', 'V', 'I', 'D'}));

  const ProbeResult r = probeAviFile(dir.write("film.avi", bytes));
  ASSERT_TRUE(r.ok());
  // The values read as 0 still give texts: a length of 0 empties the codec name, and format tag 0
  // is named PCM like tag 1.
  EXPECT_EQ(r.texts.VideoCodec, "");
  EXPECT_EQ(r.texts.AudioCodec, "PCM");
  EXPECT_EQ(r.texts.AudioBitrate, " kbps");
}

TEST(ReadAviHeaderValues, NegativeSizesCanLeadBackIntoTheFile) {
  // S = −30 (bytes E2 FF FF FF at 28) puts the handler count at 25 and the handler at
  // 26..29: inside "avih" and S itself.
  std::string bytes = AviHeader{}.bytes();
  put32(bytes, 28, static_cast<std::uint32_t>(-30));
  const TempDir dir;
  const AviHeaderValues v = readAviHeaderValues(dir.write("film.avi", bytes));
  EXPECT_EQ(v.handlerCount, 'v');
  EXPECT_EQ(v.handler, (std::array<char, 4>{'i', 'h', '\xE2', '\xFF'}));
}

TEST(ReadAviHeaderValues, PositionsWrapAroundIn32Bits) {
  std::string bytes = AviHeader{}.bytes();
  put32(bytes, 28, 0x7FFFFFFF);  // S + 36 wraps to a negative position
  const TempDir dir;
  const AviHeaderValues v = readAviHeaderValues(dir.write("film.avi", bytes));
  EXPECT_EQ(v.firstListSize, 0);
  EXPECT_EQ(v.secondHeaderSize, 0);
  EXPECT_EQ(v.formatTag, 0);

  // H = 0x7FFFFFFF: the format tag's position S + L + H + 68 wraps below zero.
  AviHeader h;
  std::string big = h.bytes();
  // 228 is the position of H for S = 56 and L = 116: 56 + 116 + 56.
  put32(big, 96 + 116 + 16, 0x7FFFFFFF);
  const AviHeaderValues w2 = readAviHeaderValues(dir.write("film2.avi", big));
  // H itself lies inside the file and is read as stored; only the positions computed from it are
  // lost.
  EXPECT_EQ(w2.secondHeaderSize, 0x7FFFFFFF);
  EXPECT_EQ(w2.formatTag, 0);
  EXPECT_EQ(w2.audioByteRate, 0);
}

TEST(ReadAviHeaderValues, ReachesPast2GbButWrapsAt2To31) {
  // A sparse file of 2 GB and a bit: S = 0x7FFFFF00 puts L and the handler near the end,
  // and S + L + 56 = 0x80000038 is negative in 32-bit arithmetic, so H is not read even
  // though a 64-bit position would find a value there.
  const TempDir dir;
  const std::string path = (dir.path() / "big.avi").string();
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // The lambda returns nothing, as ASSERT requires; a failed write ends the lambda, not the
    // test.
    auto pwriteBytes = [&](off_t pos, const std::string& b) {
      ASSERT_EQ(::pwrite(fd, b.data(), b.size(), pos), static_cast<ssize_t>(b.size()));
    };
    std::string head = AviHeader{}.bytes();
    put32(head, 28, 0x7FFFFF00);
    pwriteBytes(0, head);
    std::string list;
    put32(list, 0, 0x100);  // L at S + 36
    pwriteBytes(0x7FFFFF00 + 36, list);
    // The length byte and the handler in one write: 's' lands on S + 55 and "div3" right after it,
    // still below 2^31.
    pwriteBytes(0x7FFFFF00 + 55, "sdiv3");
    std::string h;
    put32(h, 0, 56);
    // 56 is planted where 64-bit arithmetic would look. Without it the hole would read as 0 either
    // way, and the last check would prove nothing.
    pwriteBytes(0x80000038, h);
    // Extends the file past the planted value, so the end of the file is not what keeps H from
    // being read.
    ASSERT_EQ(::ftruncate(fd, 0x80001000), 0);
    ::close(fd);
  }
  const AviHeaderValues v = readAviHeaderValues(path);
  EXPECT_EQ(v.firstListSize, 0x100);
  EXPECT_EQ(v.handlerCount, 's');
  EXPECT_EQ(v.handler, (std::array<char, 4>{'d', 'i', 'v', '3'}));
  EXPECT_EQ(v.secondHeaderSize, 0);
}

}  // namespace
}  // namespace kestrova

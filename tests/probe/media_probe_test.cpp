/*
 * Checks how facts read from a video file become the texts and numbers of a film record, and how a
 * container is named and tested for a missing end. The film tests start from one fixed set of
 * facts, mostly changing a few of them before filmFromMediaFacts runs, so the expected values can
 * be worked out by hand. The container tests need no files: they build header bytes in memory, and
 * the cut-short checks weigh the sizes declared there against the length passed in.
 */
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "probe/disc_layouts.h"
#include "probe/film_formats.h"
#include "probe/media_codec_names.h"
#include "probe/media_containers.h"
#include "probe/media_probe.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

// A two-hour film: 1 GB, 7200 s, 720x304 at 25 fps.
MediaFacts film() {
  MediaFacts f;
  f.container = "Matroska";
  f.sizeBytes = 1073741824;
  f.durationSeconds = 7200;
  f.width = 720;
  f.height = 304;
  f.frameRate = 25;
  // The video bit rate is left unset, so a test that states none gets one worked out from size,
  // duration and audio rate.
  f.video.codecName = "h264";
  f.hasAudio = true;
  f.audio.codecName = "ac3";
  f.audio.bitRate = 448000;
  return f;
}

TEST(FilmFromMediaFacts, UnstatedVideoRateFollowsTheAviFormula) {
  // V = (1073741824 / 7200 − 56000) / 1000 × 8 − 5 = (149130.81 − 56000) × 0.008 − 5 =
  // 740.05; B = 740046.5 / (720 × 304 × 25) = 0.13523; 180000 frames; 1024 MB → DVD.
  const ProbeResult r = filmFromMediaFacts(film(), "film", ',');
  ASSERT_TRUE(r.ok());
  const FileTexts expected{"film",  w("1024 МБ"), "2:0:0", "720x304",  "V_MPEG4/ISO/AVC",
                           "H.264", "740 kbps",   "AC3",   "448 kbps", "0,135"};
  EXPECT_EQ(r.texts, expected);
  EXPECT_EQ(r.FrameCount, 180000);
  EXPECT_TRUE(r.selectsDvd);
  EXPECT_EQ(r.container, "Matroska");
  EXPECT_EQ(r.sizeBytes, 1073741824u);
}

TEST(FilmFromMediaFacts, StatedRatesAndWhatIsMissing) {
  struct Case {
    const char* what;
    void (*change)(MediaFacts&);
    const char* videoBitrate;
    const char* audioCodec;
    const char* audioBitrate;
    const char* bpp;
    std::int32_t frames;
  };
  // Without audio or its rate nothing is subtracted: 149130.81 × 0.008 − 5 = 1188.05, and 1188046
  // / 5472000 = 0.217. An audio stream with rate 0 still keeps its codec name and the bare unit. A
  // frame rate of 0 empties the bits per pixel and the frame count but not the bit rate, which
  // does not depend on it. At 30000/1001 fps, 7200 s hold 215784.2 frames, stored as 215784.
  const Case cases[] = {
      {"video rate stated", [](MediaFacts& f) { f.video.bitRate = 1500400; }, "1500 kbps", "AC3",
       "448 kbps", "0.274", 180000},
      {"no audio stream", [](MediaFacts& f) { f.hasAudio = false; }, "1188 kbps", "", "", "0.217",
       180000},
      {"audio rate not stated", [](MediaFacts& f) { f.audio.bitRate = 0; }, "1188 kbps", "AC3",
       " kbps", "0.217", 180000},
      {"no frame rate", [](MediaFacts& f) { f.frameRate = 0; }, "740 kbps", "AC3", "448 kbps", "",
       0},
      {"NTSC rate, frames rounded", [](MediaFacts& f) { f.frameRate = 30000.0 / 1001; }, "740 kbps",
       "AC3", "448 kbps", "0.112", 215784},
  };
  for (const auto& c : cases) {
    MediaFacts f = film();
    c.change(f);
    const ProbeResult r = filmFromMediaFacts(f, "film");
    EXPECT_EQ(r.texts.VideoBitrate, c.videoBitrate) << c.what;
    EXPECT_EQ(r.texts.AudioCodec, c.audioCodec) << c.what;
    EXPECT_EQ(r.texts.AudioBitrate, c.audioBitrate) << c.what;
    EXPECT_EQ(r.texts.Bpp, c.bpp) << c.what;
    EXPECT_EQ(r.FrameCount, c.frames) << c.what;
  }
}

TEST(FilmFromMediaFacts, DvdPreselectionAtTheAviThreshold) {
  MediaFacts f = film();
  f.sizeBytes = 736624640;  // 702.5 MB rounds to 702
  EXPECT_FALSE(filmFromMediaFacts(f, "film").selectsDvd);
  // One byte past the half rounds up to 703 MB, which is enough to preselect a DVD.
  f.sizeBytes = 736624641;
  EXPECT_TRUE(filmFromMediaFacts(f, "film").selectsDvd);
}

TEST(FilmFromMediaFacts, FourCcIsAPrintableTagOrTheContainersCodecId) {
  struct Case {
    const char* container;
    const char* codec;
    std::uint32_t tag;
    const char* fourCc;
  };
  // The array reference takes exactly four letters and their terminating zero. The bytes are
  // copied as they lie, so on a little-endian machine the first letter lands in the lowest byte.
  auto tag = [](const char(&s)[5]) {
    std::uint32_t t = 0;
    std::memcpy(&t, s, 4);
    return t;
  };
  // A printable tag wins over the container's own id. Without a tag, Matroska and WebM give a
  // codec id string and FLV a number, 7 for H.264, while MPEG-TS prints its tag in decimal. A
  // codec with no known id gives an empty text.
  const Case cases[] = {
      {"MP4", "h264", tag("avc1"), "avc1"},
      {"ASF", "wmv3", tag("WMV3"), "WMV3"},
      {"Matroska", "mpeg4", tag("XVID"), "XVID"},  // V_MS/VFW/FOURCC keeps the AVI tag
      {"Matroska", "hevc", 0, "V_MPEGH/ISO/HEVC"},
      {"WebM", "av1", 0, "V_AV1"},
      {"Matroska", "some_new_codec", 0, ""},
      {"MPEG-TS", "h264", 27, "27"},
      {"MPEG-TS", "mpeg2video", 2, "2"},
      {"FLV", "h264", 0, "7"},
      {"MPEG-PS", "mpeg2video", 0, ""},
      {"MP4", "h264", 0x0100001B, ""},  // a tag with control bytes is no FourCC
  };
  for (const auto& c : cases) {
    MediaFacts f = film();
    f.container = c.container;
    f.video.codecName = c.codec;
    f.video.codecTag = c.tag;
    EXPECT_EQ(filmFromMediaFacts(f, "film").texts.FourCC, c.fourCc)
        << c.container << " " << c.codec;
  }
}

// A codec in the table gets its short name even when a long one is passed. One outside it, such as
// cavs, gets the long name, or its own name if that is empty.
TEST(MediaCodecNames, TableThenTheLibrarysLongName) {
  EXPECT_EQ(mediaVideoCodecName("h264", "H.264 / AVC / MPEG-4 AVC"), "H.264");
  EXPECT_EQ(mediaVideoCodecName("wmv3", "Windows Media Video 9"), "WMV 9");
  EXPECT_EQ(mediaVideoCodecName("rv40", ""), "RealVideo 4");
  EXPECT_EQ(mediaVideoCodecName("cavs", "Chinese AVS"), "Chinese AVS");
  EXPECT_EQ(mediaVideoCodecName("cavs", ""), "cavs");
  EXPECT_EQ(mediaAudioCodecName("mp3", ""), "MPEG-1 Layer 3");
  EXPECT_EQ(mediaAudioCodecName("pcm_s24le", ""), "PCM");
  EXPECT_EQ(mediaAudioCodecName("cook", ""), "RealAudio");
  EXPECT_EQ(mediaAudioCodecName("wmav2", ""), "WMA");
  EXPECT_EQ(mediaAudioCodecName("mlp", "MLP (Meridian Lossless Packing)"),
            "MLP (Meridian Lossless Packing)");
}

// One demuxer serves several containers, so its name alone cannot decide. The doc type separates
// Matroska from WebM, and the brand, padded with spaces to four characters, separates the mov
// family.
TEST(MediaContainers, NamesFromDemuxerBrandAndDocType) {
  EXPECT_EQ(containerName("matroska,webm", "", "matroska"), "Matroska");
  EXPECT_EQ(containerName("matroska,webm", "", "webm"), "WebM");
  EXPECT_EQ(containerName("mov,mp4,m4a,3gp,3g2,mj2", "isom", ""), "MP4");
  EXPECT_EQ(containerName("mov,mp4,m4a,3gp,3g2,mj2", "qt  ", ""), "QuickTime");
  EXPECT_EQ(containerName("mov,mp4,m4a,3gp,3g2,mj2", "3gp4", ""), "3GP");
  EXPECT_EQ(containerName("mpeg", "", ""), "MPEG-PS");
  EXPECT_EQ(containerName("mpegts", "", ""), "MPEG-TS");
  EXPECT_EQ(containerName("asf", "", ""), "ASF");
  EXPECT_EQ(containerName("rm", "", ""), "RealMedia");
}

// Bytes of a file, read as the container checks read them.
struct Bytes {
  std::string data;
  // The callback keeps a pointer to this object, so the Bytes must outlive the reader. A read
  // crossing the end returns the bytes there are, and one starting at or past it returns 0.
  ReadAt reader() const {
    return [this](std::uint64_t pos, std::span<unsigned char> out) {
      if (pos >= data.size())
        return std::size_t{0};
      const std::size_t n = std::min<std::size_t>(out.size(), data.size() - pos);
      std::memcpy(out.data(), data.data() + pos, n);
      return n;
    };
  }
};

// Builds an EBML header holding only the doc type, then a segment id and the size bytes given by
// the caller. Lengths take one byte whose top bit marks that form: "webm" gives 0x84, and its
// element of 2 + 1 + 4 bytes gives 0x87. All seven lower bits set would mean unknown, so both
// lengths must stay below 127.
std::string matroskaHead(std::string_view docType, std::string segmentSize) {
  std::string doc = "\x42\x82";
  doc += static_cast<char>(0x80 | docType.size());
  doc += docType;
  std::string head = "\x1A\x45\xDF\xA3";
  head += static_cast<char>(0x80 | doc.size());
  head += doc;
  head += "\x18\x53\x80\x67";
  head += segmentSize;
  return head;
}

TEST(MediaContainers, MatroskaDocTypeAndSegmentSize) {
  // Segment sizes: 1-byte 100, unknown (all ones), 8-byte 2^62.
  const Bytes hundred{matroskaHead("webm", "\xE4") + std::string(100, 'x')};
  // 0xE4 is the one-byte form of 100, so 99 bytes after it leave the segment one byte short, while
  // the file above ends exactly where it should.
  const Bytes short_{matroskaHead("matroska", "\xE4") + std::string(99, 'x')};
  const Bytes unknown{matroskaHead("matroska", "\xFF") + std::string(10, 'x')};
  const Bytes huge{matroskaHead("matroska", std::string("\x01\x40\0\0\0\0\0\0", 8))};
  EXPECT_EQ(matroskaDocType(hundred.reader()), "webm");
  EXPECT_EQ(matroskaDocType(short_.reader()), "matroska");
  EXPECT_FALSE(isCutShort("WebM", hundred.data.size(), hundred.reader()));
  EXPECT_TRUE(isCutShort("Matroska", short_.data.size(), short_.reader()));
  EXPECT_FALSE(isCutShort("Matroska", unknown.data.size(), unknown.reader()));
  EXPECT_TRUE(isCutShort("Matroska", huge.data.size(), huge.reader()));
  const Bytes notMatroska{"RIFF...."};
  EXPECT_EQ(matroskaDocType(notMatroska.reader()), "");
}

TEST(MediaContainers, Mp4BoxesRunningPastTheEnd) {
  // A box starts with its size, most significant byte first, then its type. The size includes
  // these 8 bytes: 12 for mdat with "data".
  auto box = [](std::uint32_t size, const char* type) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i)
      b[i] = static_cast<char>(size >> (24 - 8 * i));
    return b + type;
  };
  const Bytes whole{box(16, "ftyp") + "isom0000" + box(8, "free") + box(12, "mdat") + "data"};
  const Bytes cut{whole.data.substr(0, whole.data.size() - 1)};
  // Size 0 marks a last box that runs to the end of the file, whatever its length.
  const Bytes toEnd{box(16, "ftyp") + "isom0000" + box(0, "mdat") + "data"};
  // Size 1 means a 64-bit size follows the type: here 2^32 bytes, in a file of 32.
  const Bytes large{box(16, "ftyp") + "isom0000" + box(1, "mdat") +
                    std::string("\0\0\0\x01\0\0\0\0", 8)};
  EXPECT_FALSE(isCutShort("MP4", whole.data.size(), whole.reader()));
  EXPECT_TRUE(isCutShort("MP4", cut.data.size(), cut.reader()));
  EXPECT_FALSE(isCutShort("QuickTime", toEnd.data.size(), toEnd.reader()));
  EXPECT_TRUE(isCutShort("3GP", large.data.size(), large.reader()));
  EXPECT_FALSE(isCutShort("MPEG-TS", cut.data.size(), cut.reader()));
}

TEST(FilmFormats, FileNamesTheScanLooksAt) {
  struct Case {
    const char* name;
    const char* folder;
    bool film;
  };
  // Only the last extension counts, in either letter case, and a name without a dot has none. DAT
  // needs the MPEGAV folder as well.
  const Case cases[] = {
      {"a.avi", "x", true},
      {"A.MKV", "x", true},
      {"a.WebM", "x", true},
      {"a.m2ts", "x", true},
      {"a.RMVB", "x", true},
      {"a.ogm", "x", true},
      {"AVSEQ01.DAT", "MPEGAV", true},
      {"avseq01.dat", "mpegav", true},
      {"AVSEQ01.DAT", "DATA", false},
      {"a.mp3", "x", false},
      {"a.srt", "x", false},
      {"mkv", "x", false},
      {"a.mkv.part", "x", false},
      {"VTS_01_1.VOB", "VIDEO_TS", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isFilmFileName(c.name, c.folder), c.film) << c.name << " in " << c.folder;
  EXPECT_TRUE(discLayoutOfFolderName("VIDEO_TS"));
  EXPECT_TRUE(discLayoutOfFolderName("video_ts"));
  EXPECT_FALSE(discLayoutOfFolderName("AUDIO_TS"));
}

}  // namespace
}  // namespace kestrova

/*
 * Runs the probe subcommand on small AVI files built from AviHeader and on media fixtures, and
 * checks its labelled text, its JSON lines, its exit codes and the stream a failure goes to.
 * Argument lists pass through probe(), which runs the command inside the test process and returns
 * code, out and err. Expected strings are matched byte for byte, so spacing, field order and
 * wording count. The last test starts the built program through a shell pipe instead.
 */
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "cli_run.h"
#include "probe/avi_bytes.h"
#include "probe_output.h"
#include "subcommands.h"

namespace kestrova::cli {
namespace {

using test::AviHeader;
using test::CliRun;
using test::runCliInProcess;
using test::TempDir;

// The list is taken by value, so putting the subcommand in front leaves the caller's arguments
// unchanged, even the const lists of UsageErrors.
CliRun probe(Args args) {
  args.insert(args.begin(), "probe");
  return runCliInProcess(args);
}

// The whole output is compared, column padding included. Durations carry no leading zeros: 6300
// seconds are 1*3600 + 45*60 + 0, printed as 1:45:0.
TEST(ProbeCommand, PrintsTheTenTextsUnderTheWindowLabels) {
  const TempDir dir;
  const std::string path = dir.write("movie.avi", AviHeader{}.bytes());
  const CliRun r = probe({path});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, path +
                       "\n"
                       "  Название:          movie\n"
                       "  Размер файла:      700 МБ\n"
                       "  Продолжительность: 1:45:0\n"
                       "  Разрешение:        640x272\n"
                       "  Декодер (FourCC):  XVID\n"
                       "  Видео кодек:       XVID\n"
                       "  Битрейт видео:     799 kbps\n"
                       "  Аудио кодек:       MPEG-1 Layer 3\n"
                       "  Битрейт аудио:     128 kbps\n"
                       "  Бит/пиксель:       0.183\n");
}

TEST(ProbeCommand, JsonLinePerFile) {
  const TempDir dir;
  const std::string bytes = AviHeader{}.bytes();
  const std::string path = dir.write("movie.avi", bytes);
  const CliRun r = probe({"--json", path});
  EXPECT_EQ(r.code, kExitOk);
  // SizeBytes must equal the length of the bytes written to disk, whatever the FileSize text says.
  // 157500 frames in 6300 seconds are 25 a second.
  EXPECT_EQ(r.out, "{\"file\":\"" + path +
                       "\",\"ok\":true,\"Title\":\"movie\",\"FileSize\":\"700 МБ\","
                       "\"Duration\":\"1:45:0\",\"FrameSize\":\"640x272\",\"FourCC\":\"XVID\","
                       "\"VideoCodec\":\"XVID\",\"VideoBitrate\":\"799 kbps\","
                       "\"AudioCodec\":\"MPEG-1 Layer 3\",\"AudioBitrate\":\"128 kbps\","
                       "\"Bpp\":\"0.183\",\"Width\":640,\"Height\":272,\"FrameCount\":157500,"
                       "\"SelectsDVD\":false,\"Container\":\"AVI\",\"SizeBytes\":" +
                       std::to_string(bytes.size()) + ",\"DurationSeconds\":6300}\n");
}

TEST(ProbeCommand, JsonKeepsTheProbesBytesAndEscapesThem) {
  const TempDir dir;
  AviHeader h;
  // The explicit length 4 keeps the leading zero byte, at which a plain C string would end: NUL,
  // 0x98, a quote and a backslash.
  h.handler = std::string("\0\x98\"\\", 4);
  h.compression = std::string(4, '\0');
  // 800000000 bytes are about 763 МБ, which turns SelectsDVD to true; the default header, shown as
  // 700 МБ, gives false.
  h.riffSize = 800000000;
  const std::string path = dir.write("a \"q\" \\ \xFF.avi", h.bytes());
  const CliRun r = probe({"--json", path});
  EXPECT_EQ(r.code, kExitOk);
  // The byte 0xFF is not valid UTF-8: the file field shows it as U+FFFD (EF BF BD), the Title as a
  // question mark.
  const std::string shownPath = dir.path().string() + "/a \\\"q\\\" \\\\ \xEF\xBF\xBD.avi";
  EXPECT_NE(
      r.out.find("{\"file\":\"" + shownPath + "\",\"ok\":true,\"Title\":\"a \\\"q\\\" \\\\ ?\","),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"FourCC\":\"\\u0000\\u0000\\u0000\\u0000\""), std::string::npos) << r.out;
  // VideoCodec comes from handler, FourCC from compression. 0x98 becomes U+0098, two bytes in
  // UTF-8, and needs no JSON escape.
  EXPECT_NE(r.out.find("\"VideoCodec\":\"\\u0000\xC2\x98\\\"\\\\\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"SelectsDVD\":true,"), std::string::npos) << r.out;
}

// Films of other containers and DVD-Video folders; numbers in JSON do not follow the
// locale, the texts do.
TEST(ProbeCommand, OtherContainersAndDvdVideoInJson) {
  const std::string media = std::string(KESTROVA_TEST_DATA) + "/media/";
  const CliRun r =
      probe({"--json", media + "wmv2_wma.wmv", media + "dvd_disc", media + "audio_only.ogg"});
  EXPECT_EQ(r.code, kExitFailure);
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  // The texts round where the numbers do not: 29707 / 1048576 is 0.028, shown as .03 without its
  // leading zero, and 2.092 seconds become 0:0:2.
  EXPECT_EQ(line,
            "{\"file\":\"" + media +
                "wmv2_wma.wmv\",\"ok\":true,\"Title\":\"wmv2_wma\",\"FileSize\":\".03 МБ\","
                "\"Duration\":\"0:0:2\",\"FrameSize\":\"64x48\",\"FourCC\":\"WMV2\","
                "\"VideoCodec\":\"WMV 8\",\"VideoBitrate\":\"77 kbps\",\"AudioCodec\":\"WMA\","
                "\"AudioBitrate\":\"32 kbps\",\"Bpp\":\"0.997\",\"Width\":64,\"Height\":48,"
                "\"FrameCount\":52,\"SelectsDVD\":false,\"Container\":\"ASF\","
                "\"SizeBytes\":29707,\"DurationSeconds\":2.092}");
  std::getline(lines, line);
  EXPECT_NE(line.find("\"Title\":\"dvd_disc\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"Container\":\"DVD-Video\",\"SizeBytes\":145408,\"DurationSeconds\":3}"),
            std::string::npos)
      << line;
  std::getline(lines, line);
  // With --json a failure is a line on standard output, in that file's place; the text run below
  // sends the same message to standard error, behind the program name.
  EXPECT_EQ(line, "{\"file\":\"" + media + "audio_only.ogg\",\"ok\":false,\"error\":\"" +
                      "Невозможно открыть " + media + "audio_only.ogg: в файле нет видео\"}");

  const CliRun text = probe({media + "audio_only.ogg"});
  EXPECT_EQ(text.code, kExitFailure);
  EXPECT_EQ(text.err, "kestrova-cli probe: Невозможно открыть " + media +
                          "audio_only.ogg: в файле нет видео\n");
}

TEST(ProbeCommand, TerminalShowsControlCharactersAsQuestionMarks) {
  const TempDir dir;
  AviHeader h;
  // ESC [ 2 J clears an ANSI terminal. Replacing the ESC byte is enough to break the sequence, so
  // the other three characters stay readable.
  h.handler = std::string("\x1B[2J", 4);
  h.compression = std::string(4, '\0');
  const CliRun r = probe({dir.write("raw.avi", h.bytes())});
  EXPECT_NE(r.out.find("Декодер (FourCC):  ????\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Видео кодек:       ?[2J\n"), std::string::npos) << r.out;
}

TEST(ProbeCommand, FailuresAreReportedAndTheOtherFilesStillProbed) {
  const TempDir dir;
  AviHeader noFrames;
  noFrames.frameCount = 0;
  const std::string good = dir.write("good.avi", AviHeader{}.bytes());
  const std::string missing = (dir.path() / "missing.avi").string();
  const std::string zero = dir.write("zero.avi", noFrames.bytes());

  const CliRun text = probe({missing, good, zero});
  EXPECT_EQ(text.code, kExitFailure);
  // rfind from position 0 matches at the start or not at all. The good file comes first here,
  // though named second, because errors go to the other stream.
  EXPECT_EQ(text.out.rfind(good + "\n", 0), 0u) << text.out;
  EXPECT_EQ(text.err, "kestrova-cli probe: Невозможно открыть " + missing +
                          ": нет такого файла\n"
                          "kestrova-cli probe: " +
                          zero + ": Floating point division by zero\n");

  const CliRun json = probe({"--json", missing, good, zero});
  EXPECT_EQ(json.code, kExitFailure);
  std::istringstream lines(json.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "{\"file\":\"" + missing + "\",\"ok\":false,\"error\":\"Невозможно открыть " +
                      missing + ": нет такого файла\"}");
  std::getline(lines, line);
  EXPECT_EQ(line.rfind("{\"file\":\"" + good + "\",\"ok\":true,", 0), 0u) << line;
  std::getline(lines, line);
  EXPECT_EQ(line, "{\"file\":\"" + zero +
                      "\",\"ok\":false,\"error\":\"Floating point division by zero\"}");
}

TEST(ProbeCommand, UsageErrors) {
  const TempDir dir;
  const std::string file = dir.write("-x.avi", AviHeader{}.bytes());
  // No arguments, a switch without a file, an unknown switch, and a file name taken for a switch
  // because it starts with a dash.
  for (const Args& args : {Args{}, Args{"--json"}, Args{"--yes", file}, Args{"-x.avi"}}) {
    const CliRun r = probe(args);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_NE(r.err.find("kestrova-cli probe [--json] ФАЙЛ…"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // After "--" a name starting with "-" is a file.
  const auto cwd = std::filesystem::current_path();
  // The name must begin with the dash, so it is given without a folder. The current folder belongs
  // to the whole process and is put back afterwards.
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(probe({"--json", "--", "-x.avi"}).code, kExitOk);
  std::filesystem::current_path(cwd);
}

TEST(ProbeCommand, DecimalSeparatorFromTheLocale) {
  EXPECT_EQ(decimalSeparatorOf(","), ',');
  EXPECT_EQ(decimalSeparatorOf("."), '.');
  EXPECT_EQ(decimalSeparatorOf(""), '.');
  EXPECT_EQ(decimalSeparatorOf(nullptr), '.');
  EXPECT_EQ(decimalSeparatorOf("\xD9\xAB"), '.');  // U+066B, not in Windows-1251
}

TEST(ProbeCommand, TheProgramProbesARealFile) {
  const std::string command = std::string(KESTROVA_CLI_PATH) + " probe --json " +
                              KESTROVA_TEST_DATA + "/probe/xvid_mp3_25fps.avi";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  while (const std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
    out.append(buf, n);
  // pclose waits for the child and returns a wait status, not an exit code, so the macros below
  // have to take it apart.
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(out.find("\"Title\":\"xvid_mp3_25fps\",\"FileSize\":\".01 МБ\""), std::string::npos)
      << out;
}

}  // namespace
}  // namespace kestrova::cli

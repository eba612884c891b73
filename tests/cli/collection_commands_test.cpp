/*
 * Checks the commands that look at a collection as a whole, stats and dupes, and the CSV and
 * browsing-page reports. SetUp() saves a catalog of two discs with one film each and keeps the
 * same catalog in memory. The commands read the file, while the report tests build their expected
 * bytes from the copy in memory. The figures of the two films are chosen so that they form one
 * pair of duplicates, one normally filled disc and one overfull disc.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "cli/cli_run.h"
#include "reports/browse_page.h"
#include "reports/csv_report.h"
#include "store/catalog_store.h"
#include "store/frame_store.h"
#include "subcommands.h"
#include "temp_dir.h"
#include "test_support.h"

// kestrova-cli stats, dupes and the whole-catalog reports (--csv, --browse), run in-process
// on a catalog file of two discs.

namespace kestrova::cli {
namespace {

using test::readFile;
using test::TempDir;
using test::w;

using test::CliRun;

CliRun run(const Args& args) {
  return test::runCliInProcess(args);
}

// Disc, title and size may hold Cyrillic and go through w(); the other texts are stored as given,
// so they must be plain ASCII. Every film gets the same FourCC.
AviInfoData film(const char* disc, const char* type, const char* title, const char* quality,
                 const char* size, const char* duration, const char* frame, const char* video,
                 const char* videoRate, const char* audio, const char* audioRate, const char* bpp) {
  AviInfoData f;
  f.DiscName = w(disc);
  f.DiscType = type;
  f.Title = w(title);
  f.Quality = quality;
  f.FileSize = w(size);
  f.Duration = duration;
  f.FrameSize = frame;
  f.FourCC = "XVID";
  f.VideoCodec = video;
  f.VideoBitrate = videoRate;
  f.AudioCodec = audio;
  f.AudioBitrate = audioRate;
  f.Bpp = bpp;
  return f;
}

class CollectionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The titles differ only in the case of the first letter, which is what lets dupes pair them.
    // The second film's 800 МБ on a CD is more than the disc can hold.
    for (const auto& f : {
             film("Кино 1", "DVD", "Матрица", "DVD Rip", "1398,5 МБ", "2:16:17", "720x304", "XviD",
                  "1244 kbps", "MPEG-1 Layer 3", "128 kbps", "0.190"),
             film("Кино 2", "CD", "матрица", "TV Rip", "800 МБ", "2:15:30", "640x272", "DivX 5",
                  "900 kbps", "AC3", "192 kbps", "0.250"),
         }) {
      catalog_.CurrentData = f;
      catalog_.AddToData(f);
    }
    CatalogStore().SaveData(path_, catalog_, Options{});
  }

  // path_ is initialised from dir_, so dir_ has to be declared first.
  TempDir dir_;
  std::string path_ = dir_.path("films.pkb");
  Catalog catalog_;
};

TEST_F(CollectionCommands, StatsAsText) {
  // 2198.5 МБ = 2.15 ГБ; 8177 + 8130 s = 4:31:47; the DVD is 31 % full (1398.5 of 4489.25),
  // the CD over-full (800 of 703.125).
  const CliRun r = run({"stats", path_});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  // Sizes are divided by 1024: 1398.5 gives 1.37 and 800 gives 0.78. Both frames are lower than
  // 576 lines, so the resolution section has a single group. The overfull disc comes to 800 /
  // 703.125 = 113.8 %.
  EXPECT_EQ(r.out,
            "Дисков: 2, фильмов: 2\n"
            "Общий объём: 2.15 ГБ\n"
            "Общее время: 4:31:47\n"
            "\nПо типу диска:\n"
            "  DVD — дисков 1, фильмов 1, 1.37 ГБ\n"
            "  CD — дисков 1, фильмов 1, 0.78 ГБ\n"
            "\nПо качеству:\n"
            "  DVD Rip — дисков 1, фильмов 1, 1.37 ГБ\n"
            "  TV Rip — дисков 1, фильмов 1, 0.78 ГБ\n"
            "\nПо видео кодеку:\n"
            "  XviD — дисков 1, фильмов 1, 1.37 ГБ\n"
            "  DivX 5 — дисков 1, фильмов 1, 0.78 ГБ\n"
            "\nПо аудио кодеку:\n"
            "  MPEG-1 Layer 3 — дисков 1, фильмов 1, 1.37 ГБ\n"
            "  AC3 — дисков 1, фильмов 1, 0.78 ГБ\n"
            "\nПо разрешению:\n"
            "  ниже 576 — дисков 2, фильмов 2, 2.15 ГБ\n"
            "\nЗаполнение дисков (2 с известной ёмкостью):\n"
            "  0–10 %: 0\n  10–20 %: 0\n  20–30 %: 0\n  30–40 %: 1\n  40–50 %: 0\n"
            "  50–60 %: 0\n  60–70 %: 0\n  70–80 %: 0\n  80–90 %: 0\n  90–100 %: 0\n"
            "  больше 100 %: 1\n"
            "\nПереполненные диски (размеры фильмов, вероятно, неверны):\n"
            "  «Кино 2» (CD): 800.00 МБ при ёмкости 703.13 МБ, 113.8 %\n");
}

// Looks for fragments rather than the whole document. 2198.5 / 1024 gives 2.147, and 8177 + 8130
// gives 16307 seconds. The histogram has ten steps of 10 % and a last one for overfull discs: the
// DVD at 31 % falls into index 3, the CD into index 10.
TEST_F(CollectionCommands, StatsAsJson) {
  const CliRun r = run({"stats", "--json", path_});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  for (const char* part : {
           R"({"discs":2,"films":2,"sizeMb":2198.5,"sizeGb":2.147,"seconds":16307,)",
           R"("byDiscType":[{"name":"DVD","discs":1,"films":1,"sizeMb":1398.5},)"
           R"({"name":"CD","discs":1,"films":1,"sizeMb":800}],)",
           R"("overfull":[{"disc":"Кино 2","type":"CD","usedMb":800,"capacityMb":703.125,)",
           R"("fillHistogram":[0,0,0,1,0,0,0,0,0,0,1]})",
       }) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\nin " << r.out;
  }
}

// Size, codec and quality all differ and the durations are 47 seconds apart, yet the two films
// form one group. The copy with the larger frame and higher bitrates is ranked first, although its
// bits per pixel are fewer, 0.190 against 0.250.
TEST_F(CollectionCommands, DupesAsTextAndJson) {
  const CliRun text = run({"dupes", path_});
  EXPECT_EQ(text.code, kExitOk) << text.err;
  EXPECT_EQ(text.out,
            "Повторов: 1 (копий: 2)\n"
            "\n1. «Матрица» — на 2 дисках\n"
            "   1) Кино 1 / Матрица — 720x304, 0.190 бит/пиксель, 1244 kbps + 128 kbps, "
            "1398,5 МБ, 2:16:17, DVD Rip\n"
            "   2) Кино 2 / матрица — 640x272, 0.250 бит/пиксель, 900 kbps + 192 kbps, "
            "800 МБ, 2:15:30, TV Rip\n");

  const CliRun json = run({"dupes", "--json", path_});
  EXPECT_EQ(json.code, kExitOk) << json.err;
  // The same group and ranking as in the text, with field values given as the catalog stores them,
  // so the size keeps its decimal comma.
  EXPECT_EQ(json.out,
            R"({"groups":[{"discs":2,"films":[)"
            R"({"rank":1,"disc":"Кино 1","DiscType":"DVD","Title":"Матрица","Quality":"DVD Rip",)"
            R"("FileSize":"1398,5 МБ","Duration":"2:16:17","FrameSize":"720x304","Bpp":"0.190",)"
            R"("VideoBitrate":"1244 kbps","AudioBitrate":"128 kbps"},)"
            R"({"rank":2,"disc":"Кино 2","DiscType":"CD","Title":"матрица","Quality":"TV Rip",)"
            R"("FileSize":"800 МБ","Duration":"2:15:30","FrameSize":"640x272","Bpp":"0.250",)"
            R"("VideoBitrate":"900 kbps","AudioBitrate":"192 kbps"}]}]})"
            "\n");
}

TEST_F(CollectionCommands, WrongCommandLines) {
  // Besides a wrong number of catalogs and unknown switches, these are switches that do not go
  // together: --brief with --browse, two formats at once, and --no-frames without --browse.
  const std::vector<Args> cases = {
      {"stats"},
      {"stats", path_, path_},
      {"stats", "--csv", path_},
      {"dupes"},
      {"dupes", "-j", path_},
      {"report", path_, dir_.path("page.html"), "--browse", "--brief"},
      {"report", path_, dir_.path("list.csv"), "--csv", "--html"},
      {"report", path_, dir_.path("list.csv"), "--csv", "--no-frames"},
      {"report", path_, dir_.path("page.html"), "--no-frames"},  // by the name: --html
  };
  for (const auto& args : cases) {
    const CliRun r = run(args);
    EXPECT_EQ(r.code, kExitUsage) << ::testing::PrintToString(args);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(r.err.empty());
  }
  // A refused report must not leave its output file behind.
  EXPECT_EQ(dir_.names(), std::set<std::string>{"films.pkb"});
  // A well-formed command on a catalog that does not exist is a failure, not a usage error.
  EXPECT_EQ(run({"stats", dir_.path("missing.pkb")}).code, kExitFailure);
  EXPECT_EQ(run({"dupes", dir_.path("missing.pkb")}).code, kExitFailure);
}

TEST_F(CollectionCommands, TheNameOrASwitchChoosesCsvOrThePage) {
  // Expected bytes come from the report functions themselves, so this test is about which report
  // is chosen and under what name, not about its content.
  const std::string csv = csvReport(catalog_.tree());
  const std::string page = browsePage(catalog_.tree());
  const struct {
    const char* out;
    std::vector<std::string> switches;
    const char* written;
    // Refers to one of the two strings above instead of copying it; both outlive the table.
    const std::string& bytes;
  } cases[] = {
      {"list.csv", {}, "list.csv", csv},
      {"LIST.CSV", {}, "LIST.CSV", csv},
      {"list", {"--csv"}, "list.csv", csv},
      {"list.txt", {"--csv"}, "list.txt", csv},
      {"page", {"--browse"}, "page.html", page},
      {"page.htm", {"--browse"}, "page.htm", page},
      {"bare.html", {"--browse", "--no-frames"}, "bare.html", page},
  };
  // The extension .csv picks the format in either case of letters. A switch decides the format
  // whatever the name: "list" gains .csv, while "list.txt" keeps its name and still receives CSV.
  for (const auto& c : cases) {
    Args args = {"report", path_, dir_.path(c.out)};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const CliRun r = run(args);
    EXPECT_EQ(r.code, kExitOk) << c.out << ": " << r.err;
    EXPECT_EQ(readFile(dir_.path(c.written)), c.bytes) << c.out;
    // The message names the file really written, with any extension that was added.
    EXPECT_EQ(r.out, "Файл - ( " + dir_.path(c.written) + " ) был создан\n");
  }
}

TEST_F(CollectionCommands, ThePageCarriesTheFramesBesideTheCatalogUnlessTold) {
  const Node* first = catalog_.tree().topLevel(0)->child(0);
  ASSERT_NE(first->record(), nullptr);
  // Stores two frames for the first film under the catalog's path, found again by the film's own
  // texts. Four bytes each are enough here, since the page only has to carry them.
  saveFilmFrames(path_, fileTextsOf(*first->record()), {"\xFF\xD8\xFF\xE0", "\xFF\xD8\xFF\xE1"});
  ASSERT_EQ(run({"report", path_, dir_.path("framed.html"), "--browse"}).code, kExitOk);
  ASSERT_EQ(run({"report", path_, dir_.path("bare.html"), "--browse", "--no-frames"}).code,
            kExitOk);
  const std::string framed = readFile(dir_.path("framed.html"));
  // Each frame becomes a base64 data URI, separated by a space: FF D8 FF encodes as /9j/, and the
  // last byte E0 or E1 as 4A== or 4Q==.
  EXPECT_NE(framed.find("id=\"frames-0\">data:image/jpeg;base64,/9j/4A== "
                        "data:image/jpeg;base64,/9j/4Q==</script>"),
            std::string::npos);
  // With --no-frames the page equals one built from the tree alone, even though frames are stored
  // beside the catalog.
  EXPECT_EQ(readFile(dir_.path("bare.html")), browsePage(catalog_.tree()));
}

}  // namespace
}  // namespace kestrova::cli

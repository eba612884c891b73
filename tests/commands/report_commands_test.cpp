/*
 * Presses the two report buttons over a small catalog and compares the written bytes with what the
 * report builders return for the same tree, so report layouts are not spelled out here. The
 * scripted dialog supplies the path and filter, and the button and filter together pick the
 * builder. Options, collation and sort key must be set before the click. The status quotes the
 * path as chosen, even when the file gets an extension added.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "commands/captions.h"
#include "commands_fixture.h"
#include "reports/browse_page.h"
#include "reports/csv_report.h"
#include "reports/reports.h"
#include "store/frame_store.h"

namespace kestrova::test {
namespace {

class ReportTest : public CommandsTest {
 protected:
  // Runs before each test on a new fixture, so tests can add films without affecting one another.
  // Nothing is written to the folder here.
  void SetUp() override {
    file("Диск 1", "Фильм A");
    file("Диск 1", "Фильм B");
    file("Диск 2", "Фильм C");
  }
};

TEST_F(ReportTest, TextReportAppendsTxtOnlyToANameWithoutExtension) {
  struct Case {
    std::string chosen;
    std::string written;
  };
  // A trailing dot counts as an extension and is left as it is. A dot in a folder name does not
  // count, so "a.folder/list" still gets ".txt".
  const Case cases[] = {
      {dir.path("list"), dir.path("list.txt")},
      {dir.path("list.htm"), dir.path("list.htm")},
      {dir.path("list."), dir.path("list.")},
      {dir.path("a.folder/list"), dir.path("a.folder/list.txt")},
  };
  // Created first because the last row writes into it.
  std::filesystem::create_directory(dir.path("a.folder"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ui.reportFiles = {c.chosen};
    cmds.CreateTxtBtnClick();
    EXPECT_EQ(readFile(c.written), textReport(cmds.tree(), false));
    EXPECT_EQ(cmds.status(), "Файл - ( " + c.chosen + " ) был создан");
  }
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(ReportTest, HtmlReportAppendsHtmAndSaysSo) {
  ui.reportFiles = {dir.path("page"), dir.path("page.txt")};
  cmds.CreateHtmBtnClick();
  EXPECT_EQ(cmds.status(), "Файл - ( " + dir.path("page") + " ) был создан");
  cmds.CreateHtmBtnClick();
  // An extension the user typed is kept even when it does not fit the content: page.txt holds
  // HTML.
  EXPECT_EQ(readFile(dir.path("page.htm")), htmlReport(cmds.tree(), false));
  EXPECT_EQ(readFile(dir.path("page.txt")), htmlReport(cmds.tree(), false));
  EXPECT_EQ(cmds.status(), "Файл - ( " + dir.path("page.txt") + " ) был создан");
}

TEST_F(ReportTest, TheThirdFilterWritesTheWholeCatalogAsCsvOrAsAPage) {
  struct Case {
    bool textButton;
    std::string chosen;
    std::string written;
    std::string bytes;
  };
  // The expected bytes are built once, ahead of the clicks, which is sound because writing a
  // report does not alter the tree.
  const Case cases[] = {
      {true, dir.path("table"), dir.path("table.csv"), csvReport(cmds.tree())},
      {true, dir.path("table.txt"), dir.path("table.txt"), csvReport(cmds.tree())},
      {false, dir.path("page"), dir.path("page.html"), browsePage(cmds.tree())},
      {false, dir.path("page.htm"), dir.path("page.htm"), browsePage(cmds.tree())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ui.reportFiles = {c.chosen};
    // Filters count from zero, so 2 is the third: CSV for the text button, the catalog page for
    // the other.
    ui.reportFilters = {2};
    if (c.textButton) {
      cmds.CreateTxtBtnClick();
    } else {
      cmds.CreateHtmBtnClick();
    }
    EXPECT_EQ(readFile(c.written), c.bytes);
    EXPECT_EQ(cmds.status(), "Файл - ( " + c.chosen + " ) был создан");
    EXPECT_EQ(ui.reportDialogs.back().filters,
              c.textButton ? "htm|*.htm|txt|*.txt|csv|*.csv"
                           : "htm|*.htm|txt|*.txt|Страница каталога|*.html");
    // The filter chosen last time is not remembered: the second row opens on 1 again although the
    // row before it picked 2.
    EXPECT_EQ(ui.reportDialogs.back().filterIndex, c.textButton ? 1 : 0);
  }
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(ReportTest, ThePageOfTheWholeCatalogCarriesTheFramesBesideItsFile) {
  const std::string catalog = dir.path("films.pkb");
  // The same path is given to saveFilmFrames below, which ties the saved frames to the open
  // catalog.
  cmds.IntInit(catalog);
  file("Диск 1", "Фильм A");
  file("Диск 1", "Фильм B", "701");  // another file: frames follow the file
  const AviInfoData& second = *cmds.tree().topLevel(0)->child(1)->record();
  // Four bytes make base64 of eight characters: FF D8 FF becomes "/9j/", and the lone E0 becomes
  // "4A" with two padding signs.
  saveFilmFrames(catalog, fileTextsOf(second), {"\xFF\xD8\xFF\xE0"});
  ui.reportFiles = {dir.path("page.html")};
  ui.reportFilters = {2};
  cmds.CreateHtmBtnClick();
  const std::string page = readFile(dir.path("page.html"));
  EXPECT_NE(page.find("id=\"frames-1\">data:image/jpeg;base64,/9j/4A==</script>"),
            std::string::npos);
  // Ids number the films from zero, and Фильм A has no saved frames, so no element for it may
  // appear.
  EXPECT_EQ(page.find("id=\"frames-0\""), std::string::npos);
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(ReportTest, TheBriefOptionAndTheCollationReachTheReports) {
  cmds.options().EasyGenCB = true;
  // Counting the calls proves that the collation was really used, which equal output alone might
  // not.
  int comparisons = 0;
  const TextCollation byteOrder = [&](std::string_view a, std::string_view b) {
    ++comparisons;
    return a.compare(b);
  };
  cmds.setReportCollation(byteOrder);
  ui.reportFiles = {dir.path("brief.txt"), dir.path("brief.htm")};
  cmds.CreateTxtBtnClick();
  cmds.CreateHtmBtnClick();
  EXPECT_EQ(readFile(dir.path("brief.txt")), textReport(cmds.tree(), true, byteOrder));
  EXPECT_EQ(readFile(dir.path("brief.htm")), htmlReport(cmds.tree(), true));
  EXPECT_GT(comparisons, 0);

  // A key per line, when given, takes the collation's place.
  const ReportSortKey reversed = [](std::string_view line) {
    // Complementing each byte reverses the order: 'A' (0x41) becomes 0xBE and 'B' (0x42) becomes
    // 0xBD, so B sorts first. The unsigned cast keeps Windows-1251 letters above 0x7F from going
    // negative.
    std::string key;
    for (const char c : line)
      key += static_cast<char>(0xFF - static_cast<unsigned char>(c));
    return key;
  };
  cmds.setReportSortKey(reversed);
  ui.reportFiles = {dir.path("keyed.txt")};
  cmds.CreateTxtBtnClick();
  EXPECT_EQ(readFile(dir.path("keyed.txt")), textReport(cmds.tree(), true, reversed));
  // Guards against the key being ignored, in which case both files would come out in the same
  // order.
  EXPECT_NE(readFile(dir.path("keyed.txt")), readFile(dir.path("brief.txt")));
}

TEST_F(ReportTest, BothReportsShareOneDialogThatOffersTheLastChosenPath) {
  ui.reportFiles = {dir.path("first"), std::nullopt, dir.path("third.htm")};
  cmds.CreateTxtBtnClick();
  cmds.CreateHtmBtnClick();  // cancelled: nothing written, the path still offered
  cmds.CreateHtmBtnClick();
  ASSERT_EQ(ui.reportDialogs.size(), 3u);
  EXPECT_EQ(ui.reportDialogs[0].filterIndex, 1);
  EXPECT_EQ(ui.reportDialogs[0].initialPath, "");
  EXPECT_EQ(ui.reportDialogs[1].filterIndex, 0);
  // The offered path is the one chosen, without the ".txt" that was added for writing.
  EXPECT_EQ(ui.reportDialogs[1].initialPath, dir.path("first"));
  EXPECT_EQ(ui.reportDialogs[2].initialPath, dir.path("first"));
  EXPECT_FALSE(std::filesystem::exists(dir.path("first.htm")));
  EXPECT_TRUE(std::filesystem::exists(dir.path("third.htm")));
}

TEST_F(ReportTest, CancelledDialogWritesNothingAndKeepsTheStatus) {
  const std::string status = cmds.status();
  ui.reportFiles = {std::nullopt};
  cmds.CreateTxtBtnClick();
  EXPECT_EQ(cmds.status(), status);
  // The catalog lives in memory, so any file in the folder could only have come from the cancelled
  // command.
  EXPECT_TRUE(std::filesystem::is_empty(dir.str()));
}

TEST_F(ReportTest, AFailedWriteIsAnErrorBoxAndKeepsAnEarlierReportWhole) {
  const std::string path = dir.path("list.txt");
  ui.reportFiles = {path};
  cmds.CreateTxtBtnClick();
  const std::string good = readFile(path);
  const std::string status = cmds.status();

  // The folder "missing" does not exist, so the file cannot be created.
  ui.reportFiles = {dir.path("missing/list.txt")};
  cmds.CreateTxtBtnClick();
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(cmds.status(), status);

  // A read-only folder: the report cannot be replaced, and the earlier one stays whole.
  if (::geteuid() != 0) {
    ::chmod(dir.str().c_str(), 0555);
    // The extra film makes a new report differ from the saved one, so a replaced or half-written
    // file would be noticed. This part is left out for root, whom the folder's mode bits do not
    // stop.
    file("Диск 3", "Фильм D");
    ui.reportFiles = {path};
    cmds.CreateTxtBtnClick();
    ::chmod(dir.str().c_str(), 0755);
    // Two in total, as the error from the missing folder is still in the list.
    EXPECT_EQ(ui.errors.size(), 2u);
    EXPECT_EQ(readFile(path), good);
  }
}

}  // namespace
}  // namespace kestrova::test

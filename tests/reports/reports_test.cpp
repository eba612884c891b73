/*
 * Compares the text and HTML reports of small catalogs with golden files or literals, in full and
 * brief form (the second argument). Films go through file() into the catalog's tree, and the
 * report functions read that tree. Full text and both page forms follow tree order, while brief
 * text drops the discs and sorts all lines by a comparison or a sort key. The last test checks the
 * default sort key by itself.
 */
#include "reports/reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "test_support.h"
#include "text/collation.h"

namespace kestrova {
namespace {

using test::w;

// Binary mode keeps the CRLF line ends for a byte-exact comparison. A file that cannot be opened
// fails the test and yields an empty string, so the comparison after it may fail as well.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(KESTROVA_TEST_DATA) + "/reports/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page of an empty catalog is also the start of every other page: disc blocks are simply
// appended, and nothing follows the last one. Expected pages are therefore this text plus their
// blocks.
std::string headerLines() {
  return golden("empty.htm");
}

// The defaults let a test name only what it checks. Title and quality make up a brief line; size,
// duration and frame size appear in the full one.
AviInfoData film(std::string disc, std::string title, std::string quality,
                 std::string size = "700 MB", std::string duration = "1:00:0",
                 std::string frame = "640x480") {
  AviInfoData f;
  f.DiscName = std::move(disc);
  f.Title = std::move(title);
  f.Quality = std::move(quality);
  f.FileSize = std::move(size);
  f.Duration = std::move(duration);
  f.FrameSize = std::move(frame);
  f.FourCC = "XVID";  // not reported
  return f;
}

void file(Catalog& c, const AviInfoData& f) {
  c.CurrentData = f;
  c.AddToData(c.CurrentData);
}

// The two discs of the examples: Disc 1 with Film A and Film B, Disc 2 with Film C.
void fileTwoDiscs(Catalog& c) {
  file(c, film("Disc 1", "Film A", "DVD Rip", w("700 МБ"), "1:45:0", "640x272"));
  file(c, film("Disc 1", "Film B", "TV Rip", w("1398.5 МБ"), "2:10:7", "720x400"));
  file(c, film("Disc 2", "Film C", "Cam Rip", w("695.12 МБ"), "1:31:44", "576x320"));
}

TEST(Reports, TwoDiscsMatchTheGoldenFiles) {
  Catalog c;
  fileTwoDiscs(c);
  EXPECT_EQ(textReport(c.tree(), false), golden("two-discs-full.txt"));
  EXPECT_EQ(textReport(c.tree(), true), golden("two-discs-brief.txt"));
  EXPECT_EQ(htmlReport(c.tree(), false), golden("two-discs-full.htm"));
  EXPECT_EQ(htmlReport(c.tree(), true), golden("two-discs-brief.htm"));
}

// The text list and the HTML page are the files they always were: what is known about a
// film shows on the catalog page and in CSV, never in them.
TEST(Reports, DescribedFilmsGiveTheSameGoldenFiles) {
  Catalog c;
  fileTwoDiscs(c);
  // The walk passes over nodes that carry no record. A record is read through a const pointer, so
  // it is copied, changed and handed back with setRecord.
  for (Node* n = c.tree().first(); n; n = n->next()) {
    if (const AviInfoData* record = n->record()) {
      AviInfoData described = *record;
      AboutTexts& about = described.description.change();
      about.Year = "1979";
      about.Genre = w("Драма");
      // Markup makes a leak easy to see: it would show up raw in the text list and escaped in the
      // page.
      about.Plot = "<b>&</b>";
      about.Notes = w("подарок");
      c.tree().setRecord(n, described);
    }
  }
  EXPECT_EQ(textReport(c.tree(), false), golden("two-discs-full.txt"));
  EXPECT_EQ(textReport(c.tree(), true), golden("two-discs-brief.txt"));
  EXPECT_EQ(htmlReport(c.tree(), false), golden("two-discs-full.htm"));
  EXPECT_EQ(htmlReport(c.tree(), true), golden("two-discs-brief.htm"));
}

TEST(Reports, EmptyCatalogGivesAnEmptyTextAndTheHeaderOnlyPage) {
  Catalog c;
  EXPECT_EQ(textReport(c.tree(), false), "");
  EXPECT_EQ(textReport(c.tree(), true), "");
  EXPECT_EQ(htmlReport(c.tree(), false), headerLines());
  EXPECT_EQ(htmlReport(c.tree(), true), headerLines());
  const std::string header = headerLines();
  // Four line ends guard the golden header itself, since an empty or damaged empty.htm would
  // otherwise be compared only with the report.
  EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 4);
}

TEST(Reports, DiscsWithoutFilmsKeepTheirLinesAndSeparators) {
  Catalog c;
  // addTopLevel makes a disc with no films, which filing a record cannot do.
  c.tree().addTopLevel("Empty 1");
  file(c, film("Full", "Film", "DVD Rip"));
  c.tree().addTopLevel("Empty 2");

  // The blank line separates discs and does not end them: it comes after "[Empty 1]" although that
  // disc has no films, and not after the last disc.
  EXPECT_EQ(textReport(c.tree(), false),
            "[Empty 1]\r\n"
            "\r\n"
            "[Full]\r\n"
            "Film | 700 MB | 1:00:0 | 640x480 | DVD Rip\r\n"
            "\r\n"
            "[Empty 2]\r\n");
  // Brief text has film lines only, so discs without films leave no trace, not even a separator.
  EXPECT_EQ(textReport(c.tree(), true), "Film - DVD Rip\r\n");
  EXPECT_EQ(htmlReport(c.tree(), true), headerLines() +
                                            "<h2>Empty 1</h2><blockquote>\r\n"
                                            "</blockquote>\r\n"
                                            "<h2>Full</h2><blockquote>\r\n"
                                            "Film<br>\r\n"
                                            "</blockquote>\r\n"
                                            "<h2>Empty 2</h2><blockquote>\r\n"
                                            "</blockquote>\r\n");

  Catalog onlyEmpty;
  onlyEmpty.tree().addTopLevel("A");
  onlyEmpty.tree().addTopLevel("B");
  EXPECT_EQ(textReport(onlyEmpty.tree(), false), "[A]\r\n\r\n[B]\r\n");
  EXPECT_EQ(textReport(onlyEmpty.tree(), true), "");
}

TEST(Reports, BriefTextSortsAllFilmsTogetherIgnoringCase) {
  Catalog c;
  file(c, film("Disc 2", "Zorro", "Cam Rip"));
  file(c, film("Disc 1", "alpha", "DVD Rip"));
  file(c, film("Disc 1", "Beta", "DVD Rip"));
  // Plain byte order would give Beta, Zorro, alpha, since capitals come before small letters. The
  // expected order also mixes the films of both discs.
  const std::string expected = "alpha - DVD Rip\r\nBeta - DVD Rip\r\nZorro - Cam Rip\r\n";
  EXPECT_EQ(textReport(c.tree(), true), expected);

  // The page keeps the tree's order in brief mode too.
  EXPECT_EQ(htmlReport(c.tree(), true), headerLines() +
                                            "<h2>Disc 2</h2><blockquote>\r\n"
                                            "Zorro<br>\r\n"
                                            "</blockquote>\r\n"
                                            "<h2>Disc 1</h2><blockquote>\r\n"
                                            "alpha<br>\r\n"
                                            "Beta<br>\r\n"
                                            "</blockquote>\r\n");
}

TEST(Reports, BriefTextUsesTheGivenCollationAndKeepsEqualLinesInTreeOrder) {
  Catalog c;
  file(c, film("1", "b", "x"));
  file(c, film("2", "B", "X"));
  file(c, film("3", "a", "x"));
  // Case-insensitively "b - x" and "B - X" are equal: they stay in tree order.
  EXPECT_EQ(textReport(c.tree(), true), "a - x\r\nb - x\r\nB - X\r\n");

  // A comparison passed in replaces the default entirely. This one reverses byte order, where "B"
  // is 0x42, "a" 0x61 and "b" 0x62, so case counts again and "B - X" comes last.
  auto descending = [](std::string_view a, std::string_view b) { return b.compare(a); };
  EXPECT_EQ(textReport(c.tree(), true, descending), "b - x\r\na - x\r\nB - X\r\n");

  // By keys: the key's bytes decide; equal keys keep the tree's order.
  const ReportSortKey sameKey = [](std::string_view) { return std::string("k"); };
  EXPECT_EQ(textReport(c.tree(), true, sameKey), "b - x\r\nB - X\r\na - x\r\n");
  // Puts the last character of the line in front as the first thing compared. "B - X" gets the key
  // "XB - X" and the others "xa - x" and "xb - x"; "X" is below "x" in bytes, so B leads.
  const ReportSortKey byQualityThenTitle = [](std::string_view line) {
    return std::string(line.substr(line.size() - 1)) + std::string(line);
  };
  EXPECT_EQ(textReport(c.tree(), true, byQualityThenTitle), "B - X\r\na - x\r\nb - x\r\n");
  // An empty key function means the default order and must not be called. In the full report a key
  // changes nothing, because that report is not sorted.
  EXPECT_EQ(textReport(c.tree(), true, ReportSortKey{}), textReport(c.tree(), true));
  EXPECT_EQ(textReport(c.tree(), false, sameKey), textReport(c.tree(), false));
}

TEST(Reports, RussianTitlesSortAfterLatinWithTheirCaseFolded) {
  Catalog c;
  file(c, film("1", w("ёлки"), "DVD Rip"));
  file(c, film("1", w("Бумер"), "DVD Rip"));
  file(c, film("1", w("авария"), "DVD Rip"));
  file(c, film("1", "Zorro", "DVD Rip"));
  // In UTF-8 bytes the capital Б comes before the small а, so "Бумер" ahead of "авария" would mean
  // that case was not folded.
  EXPECT_EQ(textReport(c.tree(), true),
            w("Zorro - DVD Rip\r\nавария - DVD Rip\r\nБумер - DVD Rip\r\nёлки - DVD Rip\r\n"));
}

TEST(Reports, PageEscapesMarkupInEveryTextButTheTextReportDoesNot) {
  Catalog c;
  file(c, film("Tom & Jerry", "<script>alert(\"x\")</script>", "\"DVD\" Rip", "1 < 2", "a > b",
               "Q&A"));

  // The disc heading and all five film fields carry a character that needs escaping, so a field
  // written raw would show here. The " | " separators are added unescaped.
  EXPECT_EQ(htmlReport(c.tree(), false),
            headerLines() +
                "<h2>Tom &amp; Jerry</h2><blockquote>\r\n"
                "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; | 1 &lt; 2 | a &gt; b | Q&amp;A"
                " | &quot;DVD&quot; Rip<br>\r\n"
                "</blockquote>\r\n");
  EXPECT_EQ(htmlReport(c.tree(), true),
            headerLines() +
                "<h2>Tom &amp; Jerry</h2><blockquote>\r\n"
                "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;<br>\r\n"
                "</blockquote>\r\n");
  // Plain text has no markup to protect, so the same values come out unchanged.
  EXPECT_EQ(textReport(c.tree(), false),
            "[Tom & Jerry]\r\n"
            "<script>alert(\"x\")</script> | 1 < 2 | a > b | Q&A | \"DVD\" Rip\r\n");
}

// The brief report's order under a locale without a collation of its own (the tests run
// under C.UTF-8): ICU's root order, letter case aside, Е and Ё one letter.
TEST(ReportCollation, DefaultOrder) {
  struct Case {
    std::string a, b;
    int expected;
  };
  // "a - x" before "a b - x" keeps a short title ahead of a longer one that begins with it,
  // because the hyphen sorts before letters. "10" before "9" shows digits compared one by one and
  // not as numbers. In "ЁЖ" and "ЕЯ" the first letters tie, so Ж before Я decides.
  const std::vector<Case> cases = {
      {"alpha", "Beta", -1},
      {"Beta", "Zorro", -1},
      {"ZORRO", "zorro", 0},
      {"Zorro", w("Альфа"), -1},
      {w("альфа"), w("АЛЬФА"), 0},
      {w("ёлка"), w("Ёлка"), 0},
      {w("б"), w("В"), -1},
      {"abc", "ab", 1},
      {"", "a", -1},
      {"a - x", "a b - x", -1},
      {"", "", 0},
      {w("ёлка"), w("Жук"), -1},
      {w("Ёлка"), w("Ель"), -1},
      {w("ЁЖ"), w("ЕЯ"), -1},
      {w("Ель"), w("Ёль"), -1},  // where nothing else differs, Е before Ё
      {"10", "9", -1},
  };
  for (const auto& [a, b, expected] : cases) {
    const auto key = caseInsensitiveSortKey();
    // Keys are compared as plain bytes, the way the report uses them. compare() promises only a
    // sign, so the result is reduced to -1, 0 or 1.
    const int r = key(a).compare(key(b));
    EXPECT_EQ((r > 0) - (r < 0), expected) << a << " vs " << b;
  }
}

}  // namespace
}  // namespace kestrova

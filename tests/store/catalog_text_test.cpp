/*
 * Builds small catalogs in memory and checks the text CatalogText makes of them, against golden
 * files, strings written out here or values read back through IniFile. A film goes through
 * CurrentData and AddToData into the tree, and that tree with an Options value is all CatalogText
 * is given. Most tests start from one sample film and change only the texts they are about, so the
 * rest of its section stays predictable.
 */
#include "store/catalog_text.h"

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "store/ini_file.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::dataFile;
using test::readFile;
using test::w;

AviInfoData matrix() {
  AviInfoData f;
  f.DiscName = w("Фантастика 1");
  f.DiscType = "DVD";
  f.Title = w("Матрица");
  f.Quality = "DVD Rip";
  f.FileSize = "1,37 GB";
  f.Duration = "2:16:17";
  f.FrameSize = "720x304";
  f.FourCC = "XVID";
  f.VideoCodec = "XviD MPEG-4";
  f.VideoBitrate = "1244 Kbps";
  f.AudioCodec = "MPEG Layer-3";
  f.AudioBitrate = "128 Kbps";
  f.Bpp = "0.190";
  f.Width = 720;  // not stored
  return f;
}

// Copies matrix() so that disc name, disc type and quality agree: both films then go under one
// disc, as the two-film golden file needs.
AviInfoData alien() {
  AviInfoData f = matrix();
  f.Title = "Alien";
  f.FileSize = "700,12 MB";
  f.Duration = "1:56:48";
  f.FrameSize = "640x272";
  f.FourCC = "DIVX";
  f.VideoCodec = "DivX 5";
  f.VideoBitrate = "704 Kbps";
  f.AudioCodec = "AC3";
  f.AudioBitrate = "192 Kbps";
  f.Bpp = "0.161";
  return f;
}

// Each call overwrites CurrentData, so tests that file several films also show that a film already
// in the tree does not depend on it.
void file(Catalog& c, const AviInfoData& f) {
  c.CurrentData = f;
  c.AddToData(c.CurrentData);
}

TEST(CatalogText, EmptyCatalogIsTheSettingsSectionAlone) {
  Catalog c;
  EXPECT_EQ(CatalogText(c.tree(), Options{}), readFile(dataFile("store/empty_catalog.ini")));
}

TEST(CatalogText, OneDiscWithTwoFilmsMatchesTheGoldenFile) {
  Catalog c;
  file(c, matrix());
  file(c, alien());
  const std::string text = CatalogText(c.tree(), Options{});
  EXPECT_EQ(text, readFile(dataFile("store/one_disc_two_films.ini")));
  // The thirteenth key carries a Latin c.
  EXPECT_NE(text.find("\r\n\xC1\xE8\xF2/\xEF\xE8\xEA"
                      "c\xE5\xEB\xFC=0.161\r\n"),
            std::string::npos);
}

// What is known about a film follows its file texts, each key only when it has a text; a
// film without any is written as films always were, so older readers see no difference.
TEST(CatalogText, AFilmsDescriptionFollowsItsOwnKeysOnlyWhereSet) {
  Catalog c;
  AviInfoData described = matrix();
  AboutTexts& about = described.description.change();
  about.Year = "1999";
  about.Director = w("Лана и Лилли Вачовски");
  about.Rating = "8.7";
  // The line break is two bytes and each becomes one blank, which is why the expected text has two
  // blanks after the comma.
  about.Plot = w("Хакер Нео узнаёт,\r\nчто мир — иллюзия");
  file(c, described);
  file(c, alien());
  const std::string text = CatalogText(c.tree(), Options{});
  std::string expected = readFile(dataFile("store/one_disc_two_films.ini"));
  // 0.190 is the first film's Bpp, the last of its file keys, and the second film has 0.161, so
  // the search can only stop at the end of the first film's section.
  const std::string firstEnd = "=0.190\r\n";
  expected.insert(expected.find(firstEnd) + firstEnd.size(),
                  w("Год=1999\r\nРежиссёр=Лана и Лилли Вачовски\r\nОценка=8.7\r\n"
                    "Описание=Хакер Нео узнаёт,  что мир — иллюзия\r\n"));
  EXPECT_EQ(text, expected);
}

TEST(CatalogText, OptionsAreWrittenAsYesOrNo) {
  Catalog c;
  Options o;
  // In the order the keys are written the answers are No, Yes, No, Yes, Yes, so swapping any two
  // neighbours among the first four would show.
  o.AutoSaveCB = false;
  o.SortCB = true;
  o.AddToDiscCB = false;
  o.RemDiscCB = true;
  o.EasyGenCB = true;
  EXPECT_EQ(CatalogText(c.tree(), o),
            w("[Общие]\r\nЗапрос при выходе=Нет\r\nСортировать=Да\r\nЗапрос при добавлении=Нет\r\n"
              "Запрос при удалении=Да\r\nКраткая информация=Да\r\n"));
}

TEST(CatalogText, FilmsAreNumberedInTreeOrderAndMismatchedNodesSkipped) {
  Catalog c;
  AviInfoData a = matrix();
  // Filed as b1, a1, b2 but numbered by disc: B came first, so b1 and b2 take 1 and 2 although a1
  // was filed between them.
  a.DiscName = "B";
  a.Title = "b1";
  file(c, a);
  a.DiscName = "A";
  a.Title = "a1";
  file(c, a);
  a.DiscName = "B";
  a.Title = "b2";
  file(c, a);
  // A film node whose text and record disagree is not written.
  Node* film = c.tree().topLevel(1)->firstChild();
  // Only the record's title changes while the node still reads a1, so disc A's one film is left
  // out and the numbers end at 2.
  AviInfoData other = *film->record();
  other.Title = "other";
  c.tree().setRecord(film, other);
  const IniFile ini(CatalogText(c.tree(), Options{}));
  const std::string title = w("Название");
  EXPECT_EQ(ini.ReadString("1", title), "b1");
  EXPECT_EQ(ini.ReadString("2", title), "b2");
  EXPECT_FALSE(ini.hasTextAfterZeroByte());
  EXPECT_EQ(ini.findSection("3"), -1);
}

TEST(CatalogText, ZeroBytesAndLineBreaksInValuesBecomeBlanks) {
  Catalog c;
  AviInfoData f = matrix();
  // Written raw, the [1] would start a line of its own and read as a section header. CR LF gives
  // two blanks, a lone LF or CR gives one, and the tab stays.
  f.Title = "A\r\n[1]\nB\rC\tD";
  // IniFile stops at a zero byte, so a raw one here would hide all text after it; the four bytes
  // become four blanks.
  f.FourCC = std::string(4, '\0');
  file(c, f);
  const std::string text = CatalogText(c.tree(), Options{});
  EXPECT_EQ(text.find('\0'), std::string::npos);
  EXPECT_NE(text.find(w("\r\nНазвание=A  [1] B C\tD\r\n")), std::string::npos);
  EXPECT_NE(text.find(w("\r\nДекодер=    \r\n")), std::string::npos);
}

TEST(CatalogText, ATitleOfBlanksIsWrittenAsAQuestionMark) {
  Catalog c;
  AviInfoData f = matrix();
  // The reader trims blanks and control bytes from the ends of a value, so this title would come
  // back empty if it were written as it is.
  f.Title = " \x01\n";
  file(c, f);
  EXPECT_NE(CatalogText(c.tree(), Options{}).find(w("\r\nНазвание=?\r\n")), std::string::npos);
}

}  // namespace
}  // namespace kestrova

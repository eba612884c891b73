/*
 * Pins the exact text csvReport gives for a catalog tree: a UTF-8 mark, a header row, then one
 * CRLF-ended row per film. Each test builds records with film(), puts them in CurrentData, passes
 * them to AddToData and compares the report with literal text. The cases cover quoting, the disc
 * name taken from the tree, and the apostrophe put before text that a spreadsheet would run as a
 * formula.
 */
#include "reports/csv_report.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog.h"
#include "test_support.h"

namespace kestrova {
namespace {

using test::w;

// Only disc, type and title vary, so the rest of each row is a constant tail. The size holds a
// comma on purpose: it has to come out quoted in every row.
AviInfoData film(const char* disc, const char* type, const char* title) {
  AviInfoData f;
  f.DiscName = w(disc);
  f.DiscType = w(type);
  f.Title = w(title);
  f.Quality = "DVD Rip";
  f.FileSize = w("1398,5 МБ");
  f.Duration = "2:10:7";
  f.FrameSize = "720x400";
  f.FourCC = "XVID";
  f.VideoCodec = "XviD";
  f.VideoBitrate = "1244 kbps";
  f.AudioCodec = "MPEG-1 Layer 3";
  f.AudioBitrate = "128 kbps";
  f.Bpp = "0.190";
  return f;
}

constexpr std::string_view kHeader =
    "\xEF\xBB\xBF"
    "Имя диска,Тип диска,Название,Качество,Размер,Продолжительность,Разрешение,Декодер,"
    "Видео кодек,Битрейт видео,Аудио кодек,Битрейт аудио,Бит/пиксель,Год,Оригинальное название,"
    "Жанр,Режиссёр,В ролях,Страна,Оценка,Описание,Примечание\r\n";

TEST(CsvReport, EmptyCatalogIsTheHeaderAlone) {
  Catalog catalog;
  EXPECT_EQ(csvReport(catalog.tree()), kHeader);
}

TEST(CsvReport, OneRowPerFilmWithItsDiscQuotedWhereNeeded) {
  Catalog catalog;
  // The second film is filed under the first disc's node, whose name the row carries.
  for (const auto& f :
       {film("Кино, том 1", "DVD", "Матрица"), film("КИНО, ТОМ 1", "DVD", "Фильм \"в кавычках\""),
        film("Ёлки", "CD", "Две\r\nстроки")}) {
    catalog.CurrentData = f;
    catalog.AddToData(f);
  }
  // The commas after 0.190 stand for the nine columns from year to notes, which stay empty for a
  // film without a description.
  const std::string rest =
      ",DVD Rip,\"1398,5 МБ\",2:10:7,720x400,XVID,XviD,1244 kbps,MPEG-1 Layer "
      "3,128 kbps,0.190,,,,,,,,,\r\n";
  const std::string expected = std::string(kHeader) + "\"Кино, том 1\",DVD,Матрица" + rest +
                               "\"Кино, том 1\",DVD,\"Фильм \"\"в кавычках\"\"\"" + rest +
                               "Ёлки,CD,\"Две\r\nстроки\"" + rest;
  EXPECT_EQ(csvReport(catalog.tree()), expected);
  // What is known about a film fills its own columns, a formula made text there too.
  Catalog described;
  AviInfoData f = film("Диск", "DVD", "Сталкер");
  AboutTexts& about = f.description.change();
  about.Year = "1979";
  about.Genre = w("Драма, Фантастика");
  about.Notes = "=1+1";
  described.CurrentData = f;
  described.AddToData(f);
  EXPECT_TRUE(
      csvReport(described.tree()).ends_with(",0.190,1979,,\"Драма, Фантастика\",,,,,,'=1+1\r\n"))
      << csvReport(described.tree());
}

TEST(CsvReport, FormulaTextsAreMadeTextAndNumbersStay) {
  struct Case {
    const char* title;
    const char* cell;  // as the row writes it
  };
  // A leading =, +, -, @, tab or CR gets an apostrophe unless the whole cell reads as a number:
  // "-5" and "+1,5" stay, "-2+3" and a lone "-" do not. The apostrophe is added inside the quotes,
  // as the CR case shows.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
      {"\tTAB", "'\tTAB"},
      {"\rCR", "\"'\rCR\""},
      {"-5", "-5"},
      {"+1,5", "\"+1,5\""},
      {"-0.190", "-0.190"},
      {"-", "'-"},
      {"Матрица = кино", "Матрица = кино"},
  };
  for (const Case& c : cases) {
    Catalog catalog;
    AviInfoData f = film("Диск", "DVD", c.title);
    catalog.CurrentData = f;
    catalog.AddToData(f);
    const std::string csv = csvReport(catalog.tree());
    // With the header cut off, the text before ",DVD Rip," is disc, type and title, so the title
    // cell is compared together with its quotes.
    const std::string row = csv.substr(kHeader.size());
    EXPECT_EQ(row.substr(0, row.find(",DVD Rip,")), std::string("Диск,DVD,") + c.cell) << c.title;
  }
  // A number in a file field is left as it is.
  Catalog catalog;
  AviInfoData f = film("Диск", "DVD", "Фильм");
  f.VideoBitrate = "-1";
  catalog.CurrentData = f;
  catalog.AddToData(f);
  EXPECT_NE(csvReport(catalog.tree()).find(",XviD,-1,"), std::string::npos);
}

}  // namespace
}  // namespace kestrova

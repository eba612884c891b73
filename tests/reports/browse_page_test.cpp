#include "reports/browse_page.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog.h"
#include "test_support.h"

// The page's bytes; what the browser makes of them is tested in Chromium
// (tests/reports/browser).

namespace kestrova {
namespace {

using test::w;

AviInfoData film(const std::string& disc, const std::string& title, const std::string& size) {
  AviInfoData f;
  f.DiscName = disc;
  f.DiscType = "DVD";
  f.Title = title;
  f.Quality = "DVD Rip";
  f.FileSize = size;
  f.Duration = "1:45:0";
  f.FrameSize = "640x272";
  f.VideoBitrate = "799 kbps";
  f.AudioBitrate = " kbps";
  return f;
}

std::string pageOf(std::initializer_list<AviInfoData> films) {
  Catalog catalog;
  for (const auto& f : films) {
    catalog.CurrentData = f;
    catalog.AddToData(f);
  }
  return browsePage(catalog.tree());
}

TEST(BrowsePage, TextsCannotEndTheDataOrAddMarkup) {
  AviInfoData f =
      film(w("<b>Диск</b> & \"1\""), "</script><script>alert('x')</script>\\\x01", w("700 МБ"));
  f.Quality = "<i>Rip</i>";
  const std::string page = pageOf({f});
  // In the counts: entities.
  EXPECT_NE(page.find("<b>Качество:</b> &lt;i&gt;Rip&lt;/i&gt; — 1"), std::string::npos);
  EXPECT_EQ(page.find("<i>Rip"), std::string::npos);
  // In the data: markup characters as \u escapes, quotes and backslashes escaped, control
  // characters as "?".
  EXPECT_NE(page.find(R"({"discs":["\u003cb\u003eДиск\u003c/b\u003e \u0026 \"1\""],)"),
            std::string::npos);
  EXPECT_NE(page.find(R"("films":[[0,"\u003c/script\u003e\u003cscript\u003ealert(\u0027x\u0027))"
                      R"(\u003c/script\u003e\\?","\u003ci\u003eRip\u003c/i\u003e",)"),
            std::string::npos);
  EXPECT_EQ(page.find("alert('x')"), std::string::npos);
  // Exactly the page's own two script elements.
  std::size_t scripts = 0;
  for (auto at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1))
    ++scripts;
  EXPECT_EQ(scripts, 2u);
}

TEST(BrowsePage, SelfContainedUtf8WithCountsAndSortValues) {
  const std::string page = pageOf(
      {film(w("Диск 1"), w("Матрица"), w("1398,5 МБ")), film(w("Диск 2"), w("Ёлки"), w("700 МБ"))});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">", 0),
            0u);
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  for (const char* external : {"src=", "href=", "http:", "https:", "@import", "url("})
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  // 2098.5 МБ = 2.05 ГБ; 2 × 6300 s.
  EXPECT_NE(page.find("Дисков: <b>2</b> · фильмов: <b>2</b> · объём: <b>2,05 ГБ</b> · время: "
                      "<b>3:30:00</b>"),
            std::string::npos);
  EXPECT_NE(page.find("<p id=\"types\">DVD: дисков 2, фильмов 2, 2,05 ГБ</p>"), std::string::npos);
  EXPECT_NE(page.find("<p><b>Качество:</b> DVD Rip — 2 (2,05 ГБ)</p>"), std::string::npos);
  EXPECT_NE(page.find("<p><b>Видео кодеки:</b> не указано — 2 (2,05 ГБ)</p>"), std::string::npos);
  EXPECT_NE(page.find("<p><b>Разрешение:</b> ниже 576 — 2 (2,05 ГБ)</p>"), std::string::npos);
  // Two DVDs: 1398.5 and 700 of 4489.25 МБ, 31 % and 16 %.
  EXPECT_NE(page.find("<p><b>Заполнение дисков:</b> 0–10 %: 0 · 10–20 %: 1 · 20–30 %: 0 · "
                      "30–40 %: 1 · "),
            std::string::npos);
  // Each film: disc, texts and the numbers its columns sort by (null where none).
  EXPECT_NE(page.find(R"({"discs":["Диск 1","Диск 2"],)"
                      "\n"
                      R"("films":[[0,"Матрица","DVD Rip","1398,5 МБ",1398.500,"1:45:0",6300,)"
                      R"("640x272",174080,"","799 kbps",799,""," kbps",0],)"
                      "\n"
                      R"([1,"Ёлки","DVD Rip","700 МБ",700,"1:45:0",6300,"640x272",174080,"",)"
                      R"("799 kbps",799,""," kbps",0]]})"),
            std::string::npos);
}

TEST(BrowsePage, EmptyCatalog) {
  const std::string page = pageOf({});
  EXPECT_NE(page.find("Дисков: <b>0</b> · фильмов: <b>0</b>"), std::string::npos);
  EXPECT_NE(page.find(R"({"discs":[],)"
                      "\n"
                      R"("films":[]})"),
            std::string::npos);
  EXPECT_EQ(page.find("id=\"types\""), std::string::npos);
}

}  // namespace
}  // namespace kestrova

#include "reports/browse_page.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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

std::string pageOf(std::initializer_list<AviInfoData> films, const FilmFramesOf& frames = {}) {
  Catalog catalog;
  for (const auto& f : films) {
    catalog.CurrentData = f;
    catalog.AddToData(f);
  }
  return frames ? browsePage(catalog.tree(), frames) : browsePage(catalog.tree());
}

std::size_t countOf(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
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
  EXPECT_EQ(countOf(page, "<script"), 2u);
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

TEST(BrowsePage, FramesRideAsJpegDataUrisOfTheFilmsPlaceInTheData) {
  // Films in the page's order: 0 "А" (three frames, the last not a JPEG picture),
  // 1 "Б" (none), 2 "В" (its first frame not a JPEG picture), 3 "Г" (one).
  const std::string soi = "\xFF\xD8\xFF", five = soi + std::string("\xE0\x00", 2);
  const std::map<std::string, std::vector<std::string>> frames{
      {w("А"), {soi, soi + "\xE0", "GIF89a"}},
      {w("В"), {"<script>", five}},
      {w("Г"), {five}},
  };
  const auto framesOf = [&](const AviInfoData& f) {
    const auto found = frames.find(f.Title);
    return found == frames.end() ? std::vector<std::string>{} : found->second;
  };
  const std::string page = pageOf({film(w("Диск"), w("А"), "1"), film(w("Диск"), w("Б"), "2"),
                                   film(w("Диск"), w("В"), "3"), film(w("Диск"), w("Г"), "4")},
                                  framesOf);
  // Base64 of 3, 4 and 5 bytes: no padding, two "=", one "=".
  EXPECT_NE(page.find("<script type=\"text/plain\" class=\"frames\" id=\"frames-0\">"
                      "data:image/jpeg;base64,/9j/ data:image/jpeg;base64,/9j/4A==</script>\n"
                      "<script type=\"text/plain\" class=\"frames\" id=\"frames-3\">"
                      "data:image/jpeg;base64,/9j/4AA=</script>\n<script>"),
            std::string::npos);
  EXPECT_EQ(countOf(page, "data:image/jpeg;base64,"), 3u);
  EXPECT_EQ(countOf(page, "class=\"frames\""), 2u);
  EXPECT_EQ(page.find("GIF89a"), std::string::npos);
  EXPECT_NE(page.find("img-src data:\">"), std::string::npos);  // images from the page only
}

TEST(BrowsePage, FilmsWithoutFramesMakeThePageWithoutFrames) {
  const auto none = [](const AviInfoData&) { return std::vector<std::string>{}; };
  const AviInfoData a = film(w("Диск"), w("А"), "1"), b = film(w("Диск"), w("Б"), "2");
  EXPECT_EQ(pageOf({a, b}, none), pageOf({a, b}));
  EXPECT_EQ(pageOf({a, b}).find("data:image"), std::string::npos);
}

// The film's description reaches the page only as far as some film has it: a column for
// each short text (year and rating sorted by the number they begin with), the long ones
// for the film's card alone, and every text escaped as the others are.
TEST(BrowsePage, DescriptionTextsThatSomeFilmHasGetColumnsAndCardLines) {
  AviInfoData stalker = film(w("Диск"), w("Сталкер"), "1");
  stalker.description.change().Year = "1979";
  stalker.description.change().Rating = "8,1";
  stalker.description.change().Plot = "</script><script>alert(1)</script>";
  AviInfoData solaris = film(w("Диск"), w("Солярис"), "2");
  solaris.description.change().Year = w("около 1972");
  const std::string page = pageOf({stalker, solaris});
  const std::string plain = pageOf({film(w("Диск"), w("Сталкер"), "1")});

  EXPECT_NE(page.find("<th class=\"n\">Битрейт аудио</th><th class=\"n\">Год</th>"
                      "<th class=\"n\">Оценка</th></tr>"),
            std::string::npos);
  for (const char* absent : {"Жанр", "Режиссёр", "В ролях", "Страна", "Примечание"})
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;
  // After the file's columns: year and its number, rating and its number, the plot.
  EXPECT_NE(page.find(R"(""," kbps",0,"1979",1979,"8,1",8.100,"\u003c/script\u003e\u003cscript)"
                      R"(\u003ealert(1)\u003c/script\u003e"],)"),
            std::string::npos);
  EXPECT_NE(page.find(R"(""," kbps",0,"около 1972",null,"",null,""]]})"), std::string::npos);
  EXPECT_NE(
      page.find(R"(CARD = [["Год", 15, false], ["Оценка", 17, false], ["Описание", 19, true]])"),
      std::string::npos);
  EXPECT_EQ(page.find("alert(1)</script>"), std::string::npos);
  EXPECT_EQ(countOf(page, "<script"), 2u);
  // A catalog without a description has the page it had before films had one.
  EXPECT_EQ(plain.find("Год"), std::string::npos);
  EXPECT_NE(plain.find("CARD = []"), std::string::npos);
}

TEST(BrowsePage, PostersRideAsBlocksOfTheirOwn) {
  const std::string soi = "\xFF\xD8\xFF";
  const auto frames = [&](const AviInfoData& f) {
    return f.Title == w("А") ? std::vector<std::string>{soi} : std::vector<std::string>{};
  };
  const auto posters = [&](const AviInfoData& f) -> std::optional<std::string> {
    if (f.Title == w("Б"))
      return soi + "\xE0";
    if (f.Title == w("В"))
      return std::string("<script>alert(1)</script>");  // no JPEG picture: left out
    return std::nullopt;
  };
  Catalog catalog;
  for (const char* title : {"А", "Б", "В"}) {
    catalog.CurrentData = film(w("Диск"), w(title), "1");
    catalog.AddToData(catalog.CurrentData);
  }
  const std::string page = browsePage(catalog.tree(), frames, posters);
  EXPECT_NE(page.find("<script type=\"text/plain\" class=\"frames\" id=\"frames-0\">"
                      "data:image/jpeg;base64,/9j/</script>\n"
                      "<script type=\"text/plain\" class=\"poster\" id=\"poster-1\">"
                      "data:image/jpeg;base64,/9j/4A==</script>\n<script>"),
            std::string::npos);
  EXPECT_EQ(countOf(page, "class=\"poster\""), 1u);
  EXPECT_EQ(page.find("alert(1)"), std::string::npos);
  // Posters alone make a page with pictures too.
  EXPECT_EQ(countOf(browsePage(catalog.tree(), {}, posters), "class=\"poster\""), 1u);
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

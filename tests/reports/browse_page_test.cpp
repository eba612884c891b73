#include "reports/browse_page.h"

#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog.h"
#include "test_support.h"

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
  f.AudioBitrate = "128 kbps";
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

TEST(BrowsePage, EveryTextEscaped) {
  const std::string page = pageOf({film(w("<b>Диск</b> & \"1\""),
                                        "<script>alert('x')</script><img src=x onerror=alert(1)>",
                                        w("700 МБ"))});
  EXPECT_NE(page.find("<td>&lt;b&gt;Диск&lt;/b&gt; &amp; &quot;1&quot;</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&lt;img src=x "
                      "onerror=alert(1)&gt;</td>"),
            std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("<b>Диск"), std::string::npos);
  // The page's own script is the only one.
  EXPECT_EQ(page.find("<script>"), page.rfind("<script>"));
}

TEST(BrowsePage, SelfContainedUtf8WithCountsAndSortValues) {
  const std::string page = pageOf({film(w("Диск 1"), w("Матрица"), w("1398,5 МБ")),
                                   film(w("Диск 2"), w("Ёлки"), w("700 МБ"))});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">", 0),
            0u);
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"),
            std::string::npos);
  for (const char* external : {"src=", "href=", "http:", "https:", "@import", "url("})
    EXPECT_EQ(page.find(external), std::string::npos) << external;
  // 2098.5 МБ = 2.05 ГБ; 2 × 6300 s.
  EXPECT_NE(page.find("Дисков: <b>2</b> · фильмов: <b>2</b> · объём: <b>2,05 ГБ</b> · время: "
                      "<b>3:30:00</b>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr data-d=\"1\"><td>Диск 2</td><td>Ёлки</td><td>DVD Rip</td>"
                      "<td data-v=\"700\">700 МБ</td><td data-v=\"6300\">1:45:0</td>"
                      "<td data-v=\"174080\">640x272</td><td></td><td data-v=\"799\">799 kbps</td>"
                      "<td></td><td data-v=\"128\">128 kbps</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<td data-v=\"1398.50\">1398,5 МБ</td>"), std::string::npos);
}

}  // namespace
}  // namespace kestrova

// The brief text report comes out in one order from the window and from kestrova-cli, under
// any locale: both take the core's one collation.

#include <cstdlib>
#include <vector>

#include "commands_fixture.h"

namespace kestrova::test {
namespace {

// The lines of a report file, UTF-8, without their CR LF.
std::vector<std::string> linesOf(const std::string& cp1251) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end; (end = cp1251.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(cp1251ToUtf8(cp1251.substr(from, end - from)));
  return lines;
}

std::size_t at(const std::vector<std::string>& lines, const std::string& title) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == title + " - DVD Rip")
      return i;
  }
  ADD_FAILURE() << title << " is not in the report";
  return lines.size();
}

class ReportOrderTest : public CommandsTest {
 protected:
  void TearDown() override { setenv("LC_ALL", "C.UTF-8", 1); }
};

TEST_F(ReportOrderTest, WindowAndCommandLineGiveTheSameBriefReportUnderEveryLocale) {
  for (const char* title : {"Жук", "Ёж", "ёлка", "Ель", "Zorro", "alpha", "Beta", "apple", "Apple",
                            "яблоко", "10 лет", "9 рота", "Matrix", "MATRIX"})
    file(title[0] == 'M' ? "Диск 2" : "Диск 1", title);
  cmds.options().EasyGenCB = true;
  const std::string catalog = dir.path("films.pkb");
  ASSERT_NO_THROW(CatalogStore().SaveData(catalog, cmds.catalog(), cmds.options()));

  for (const std::string locale : {"ru_RU.UTF-8", "en_US.UTF-8", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    setenv("LC_ALL", locale.c_str(), 1);
    ui.reportFiles = {dir.path("window.txt")};
    cmds.CreateTxtBtnClick();
    const std::string window = readFile(dir.path("window.txt"));

    const std::string command = "LC_ALL=" + locale + " '" KESTROVA_CLI_PATH "' report '" + catalog +
                                "' '" + dir.path("cli.txt") + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile(dir.path("cli.txt")), window);

    const std::vector<std::string> lines = linesOf(window);
    ASSERT_EQ(lines.size(), 14u);
    // Letter case aside: "alpha" < "Apple" < "Beta"; Е and Ё are one letter before Ж.
    EXPECT_LT(at(lines, "alpha"), at(lines, "Apple"));
    EXPECT_LT(at(lines, "apple"), at(lines, "Beta"));
    EXPECT_LT(at(lines, "Ёж"), at(lines, "Жук"));
    EXPECT_LT(at(lines, "ёлка"), at(lines, "Ель"));
    EXPECT_LT(at(lines, "10 лет"), at(lines, "9 рота"));
    // Russian puts Cyrillic first; the other locales take the root order, Latin first.
    EXPECT_EQ(at(lines, "Жук") < at(lines, "Zorro"), locale == "ru_RU.UTF-8");
  }
}

}  // namespace
}  // namespace kestrova::test

// The manners every subcommand shares: --help, --version, "--", "-" for standard output,
// and file names that hold control characters.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "cli/cli_run.h"
#include "commands/test_avi.h"
#include "subcommands.h"
#include "temp_dir.h"
#include "test_support.h"
#include "version.h"

namespace kestrova::test {
namespace {

using cli::Args;

using test::CliRun;

CliRun run(const Args& args) {
  return test::runCliInProcess(args);
}

TEST(CommandLine, EverySubcommandAnswersHelpWithItsUsage) {
  std::size_t count = 0;
  const cli::Subcommand* subcommands = cli::subcommands(count);
  // An empty table would let the loop below pass without checking a single subcommand, so the
  // count is settled first.
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name(subcommands[i].name);
    // The third form puts a stray name before the key: a request for help has to win over the work
    // the name would otherwise start, with exit code 0 and nothing on the error stream.
    for (const Args& args : {Args{name, "--help"}, Args{name, "-h"}, Args{name, "x", "--help"}}) {
      const CliRun r = run(args);
      EXPECT_EQ(r.code, cli::kExitOk) << name;
      // rfind with position 0 can match only at the very start, so this is a prefix test: the
      // usage must open the output, and whatever follows it is free.
      EXPECT_EQ(r.out.rfind("Использование: kestrova-cli " + name, 0), 0u) << r.out;
      EXPECT_TRUE(r.err.empty()) << r.err;
    }
  }
  // --version stands in the place of a subcommand. Its output is compared whole, so one extra line
  // would fail the test.
  const CliRun version = run({"--version"});
  EXPECT_EQ(version.code, cli::kExitOk);
  EXPECT_EQ(version.out, "kestrova-cli " + std::string(kVersion) + "\n");
}

TEST(CommandLine, OneParserReadsEveryOptionTheSameWay) {
  // The second field decides whether a key takes a value: --disc names one and so must be given
  // it, --yes leaves it empty and so refuses --yes=1.
  constexpr cli::OptionSpec kOptions[] = {
      {"--disc", "ИМЯ", "название диска"},
      {"--yes", "", "отвечать «да»"},
  };
  // One command line and what must come of it. An empty problem means the line is accepted; an
  // empty disc means the key was not given at all.
  struct Case {
    Args args;
    Args names;
    std::optional<std::string> disc;
    bool yes;
    bool help;
    std::optional<std::string> problem;
  };
  // clang-format off
  const Case cases[] = {
    {{"a", "--disc", "D", "b"},        {"a", "b"},          "D",   false, false, {}},
    {{"--disc=D=E", "a"},              {"a"},               "D=E", false, false, {}},
    {{"--disc", "-x", "a"},            {"a"},               "-x",  false, false, {}},  // a value
    {{"--disc", "A", "--disc", "B"},   {},                  "B",   false, false, {}},  // the last
    {{"-", "--yes"},                   {"-"},               {},    true,  false, {}},
    {{"--", "--yes", "-a", "--"},      {"--yes", "-a", "--"}, {},  false, false, {}},
    {{"a", "--colour"},                {"a"},               {},    false, false, "неизвестный ключ «--colour»"},
    {{"-x"},                           {},                  {},    false, false, "неизвестный ключ «-x»"},
    {{"--yes=1"},                      {},                  {},    false, false, "ключ --yes не принимает значения"},
    {{"a", "--disc"},                  {"a"},               {},    false, false, "после --disc нужно значение"},
    {{"--colour", "--help"},           {},                  {},    false, true,  {}},  // help wins
    {{"-h"},                           {},                  {},    false, true,  {}},
    {{"--", "--help"},                 {"--help"},          {},    false, false, {}},
    {{"--x\x1b[2J"},                   {},                  {},    false, false, "неизвестный ключ «--x?[2J»"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Made anew for each row, so that names and values of one command line cannot reach the next.
    cli::ParsedArgs parsed;
    const auto problem = cli::parseArguments(c.args, kOptions, parsed);
    const std::string what = testing::PrintToString(c.args);
    EXPECT_EQ(problem, c.problem) << what;
    // Once a line is refused only the message counts. For {"a", "--colour"} the names column holds
    // "a", but it is not compared.
    if (problem)
      continue;
    EXPECT_EQ(parsed.names, c.names) << what;
    // The value is cut at the first equals sign only, so --disc=D=E gives "D=E". A value in a word
    // of its own is taken as it stands, even "-x", and of two the later one holds.
    EXPECT_EQ(parsed.value("--disc"), c.disc) << what;
    EXPECT_EQ(parsed.has("--yes"), c.yes) << what;
    EXPECT_EQ(parsed.help, c.help) << what;
  }
}

TEST(CommandLine, EverySubcommandRefusesAnUnknownKeyAndTakesDashedNamesAfterTheDoubleDash) {
  TempDir dir;
  std::size_t count = 0;
  const cli::Subcommand* subcommands = cli::subcommands(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name(subcommands[i].name);
    const std::string prefix = "kestrova-cli " + name + ": ";

    // The unknown key comes last, after a usable catalog name, so a subcommand that acted on its
    // names before reading all the keys would already have created the file looked for below.
    const CliRun unknown = run({name, dir.path("films.pkb"), "--frobnicate"});
    EXPECT_EQ(unknown.code, cli::kExitUsage) << name;
    // The whole error text is compared: one line of complaint with the subcommand's prefix, then
    // the usage built from the synopsis in the same table the loop walks.
    EXPECT_EQ(unknown.err, prefix +
                               "неизвестный ключ «--frobnicate»\nИспользование: kestrova-cli " +
                               std::string(subcommands[i].synopsis) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("films.pkb"))) << name;

    // After "--" the same word is a name: whatever goes wrong then, it is not a key, and
    // every line of complaint carries the subcommand's prefix.
    const CliRun named = run({name, "--", "--frobnicate", "-x"});
    EXPECT_EQ(named.err.find("неизвестный ключ"), std::string::npos) << named.err;
    std::istringstream lines(named.err);
    // Read line by line, because a prefix on the first line says nothing of the later ones. A
    // subcommand that complains of nothing passes with no lines at all.
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.starts_with(prefix) || line.starts_with("Использование: ") ||
                  line.starts_with("-x"))  // probe and add name the file they could not read
          << name << ": " << line;
    }
  }
}

TEST(CommandLine, AddAndScanTakeCatalogsFilmsAndFoldersWhoseNamesBeginWithADash) {
  TempDir dir;
  // The names have to be relative to begin with a dash, since a full path would begin with its
  // root. That is why the commands below run from inside the temporary folder.
  std::filesystem::create_directory(dir.path("-disc"));
  writeAvi(dir.path("-disc/-film.avi"), {});
  // The working directory belongs to the whole process, and the commands run in this same process.
  // It is put back before the checks, so that later tests resolve their relative names as before.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // All the keys stand before the double dash; after it even --disc would be read as a name. The
  // first name is the catalog, the rest are films.
  const CliRun add = run({"add", "--disc", "D", "--quality", "TS", "--type", "CD", "--",
                          "-films.pkb", "-disc/-film.avi"});
  const CliRun scan =
      run({"scan", "--quality", "TS", "--type", "CD", "--", "-scanned.pkb", "-disc"});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(add.code, cli::kExitOk) << add.err;
  EXPECT_NE(add.out.find("Добавлено: 1"), std::string::npos) << add.out;
  EXPECT_TRUE(std::filesystem::exists(dir.path("-films.pkb")));
  EXPECT_EQ(scan.code, cli::kExitOk) << scan.err;
  EXPECT_NE(scan.out.find("Добавлено фильмов: 1"), std::string::npos) << scan.out;
  EXPECT_TRUE(std::filesystem::exists(dir.path("-scanned.pkb")));
}

TEST(CommandLine, ReportWritesToStandardOutputAndTakesNamesAfterTheDoubleDash) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  writeAvi(dir.path("Matrix.avi"), {});
  // The reports below need a catalog with a film in it, so a failed add ends the test here.
  ASSERT_EQ(run({"add", catalog, "--disc", "D", "--quality", "TS", "--type", "CD",
                 dir.path("Matrix.avi")})
                .code,
            cli::kExitOk);

  // A single dash is a name, not a key, so it may stand before --txt and --brief and still be the
  // place of the output.
  const CliRun toOut = run({"report", catalog, "-", "--txt", "--brief"});
  EXPECT_EQ(toOut.code, cli::kExitOk) << toOut.err;
  EXPECT_EQ(toOut.out, "Matrix - TS\r\n");  // the report alone
  // A report file gets its extension added, as "-list" becomes "-list.txt" below. Taken for an
  // ordinary name, the dash would have left this file in the working directory.
  EXPECT_FALSE(std::filesystem::exists("-.txt"));

  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // The dash of "-list" would make it an unknown key without the double dash, and --txt has to
  // come before that to remain a key.
  const CliRun dashed = run({"report", "--txt", "--", "films.pkb", "-list"});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(dashed.code, cli::kExitOk) << dashed.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path("-list.txt")));
}

TEST(CommandLine, FilesNamedWithControlCharactersAreProbedAndAddedButTextsAreRefused) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  // The newline and the tab are each shown as a question mark, so the title of this file, without
  // its extension, reads "two?lines?".
  const std::string odd = dir.path("two\nlines\t.avi");
  writeAvi(odd, {});

  const CliRun probe = run({"probe", odd});
  EXPECT_EQ(probe.code, cli::kExitOk) << probe.err;
  EXPECT_EQ(probe.out.find("two\nlines"), std::string::npos) << probe.out;  // shown made safe
  EXPECT_NE(probe.out.find("two?lines?"), std::string::npos) << probe.out;  // the title rule

  const CliRun add = run({"add", catalog, "--disc", "D", "--quality", "TS", "--type", "CD", odd});
  EXPECT_EQ(add.code, cli::kExitOk) << add.err;
  EXPECT_EQ(add.out.find("two\nlines"), std::string::npos) << add.out;
  EXPECT_NE(add.out.find("Добавлено: 1"), std::string::npos) << add.out;

  // A disc name is text typed by the user, not the name of an existing file, so the newline is not
  // replaced but refused as a wrong command line, with the key named in the complaint.
  const CliRun disc =
      run({"add", catalog, "--disc", "D\n2", "--quality", "TS", "--type", "CD", odd});
  EXPECT_EQ(disc.code, cli::kExitUsage);
  EXPECT_NE(disc.err.find("kestrova-cli add: --disc:"), std::string::npos) << disc.err;
}

}  // namespace
}  // namespace kestrova::test

// The manners every subcommand shares: --help, --version, "--", "-" for standard output,
// and file names that hold control characters.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "commands/test_avi.h"
#include "subcommands.h"
#include "temp_dir.h"
#include "test_support.h"
#include "version.h"

namespace kestrova::test {
namespace {

using cli::Args;

struct CliRun {
  int code;
  std::string out, err;
};

CliRun run(const Args& args) {
  std::ostringstream out, err;
  std::istringstream in;
  cli::CliIo io{out, err, in, false};
  const int code = cli::runCli(args, io);
  return {code, out.str(), err.str()};
}

TEST(CommandLine, EverySubcommandAnswersHelpWithItsUsage) {
  std::size_t count = 0;
  const cli::Subcommand* subcommands = cli::subcommands(count);
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name(subcommands[i].name);
    for (const Args& args : {Args{name, "--help"}, Args{name, "-h"}, Args{name, "x", "--help"}}) {
      const CliRun r = run(args);
      EXPECT_EQ(r.code, cli::kExitOk) << name;
      EXPECT_EQ(r.out.rfind("Использование: kestrova-cli " + name, 0), 0u) << r.out;
      EXPECT_TRUE(r.err.empty()) << r.err;
    }
  }
  const CliRun version = run({"--version"});
  EXPECT_EQ(version.code, cli::kExitOk);
  EXPECT_EQ(version.out, "kestrova-cli " + std::string(kVersion) + "\n");
}

TEST(CommandLine, ReportWritesToStandardOutputAndTakesNamesAfterTheDoubleDash) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  writeAvi(dir.path("Matrix.avi"), {});
  ASSERT_EQ(run({"add", catalog, "--disc", "D", "--quality", "TS", "--type", "CD",
                 dir.path("Matrix.avi")})
                .code,
            cli::kExitOk);

  const CliRun toOut = run({"report", catalog, "-", "--txt", "--brief"});
  EXPECT_EQ(toOut.code, cli::kExitOk) << toOut.err;
  EXPECT_EQ(toOut.out, "Matrix - TS\r\n");  // the report alone
  EXPECT_FALSE(std::filesystem::exists("-.txt"));

  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const CliRun dashed = run({"report", "--txt", "--", "films.pkb", "-list"});
  std::filesystem::current_path(cwd);
  EXPECT_EQ(dashed.code, cli::kExitOk) << dashed.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path("-list.txt")));
}

TEST(CommandLine, FilesNamedWithControlCharactersAreProbedAndAddedButTextsAreRefused) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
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

  const CliRun disc =
      run({"add", catalog, "--disc", "D\n2", "--quality", "TS", "--type", "CD", odd});
  EXPECT_EQ(disc.code, cli::kExitUsage);
  EXPECT_NE(disc.err.find("kestrova-cli add: --disc:"), std::string::npos) << disc.err;
}

}  // namespace
}  // namespace kestrova::test

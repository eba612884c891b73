// Several programs writing one catalog at once, as real kestrova-cli processes: every
// change lands, a writer that cannot get its turn says so and fails, and output that does
// not reach its file is a failure.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "cli_process.h"
#include "store/catalog_store.h"
#include "temp_dir.h"
#include "test_support.h"
#include "text/cp1251.h"

namespace kestrova::test {
namespace {

const std::string kFilm = KESTROVA_TEST_DATA "/probe/xvid_mp3_25fps.avi";

int roundsFromEnvironment() {
  const char* rounds = std::getenv("KESTROVA_WRITER_ROUNDS");
  return rounds ? std::max(1, std::atoi(rounds)) : 10;
}

std::set<std::string> titlesIn(const std::string& path) {
  Catalog catalog;
  Options options;
  CatalogStore store;
  store.LoadData(path, catalog, options);
  std::set<std::string> titles;
  for (const Node* n = catalog.tree().first(); n; n = n->next()) {
    if (n->record())
      titles.insert(cp1251ToUtf8(n->text()));
  }
  return titles;
}

std::vector<std::string> addArgs(const std::string& catalog, const std::string& disc,
                                 const std::string& title) {
  return {"add",    catalog, "--disc",  disc,  "--quality", "DVD Rip",
          "--type", "CD",    "--title", title, "--yes",     kFilm};
}

// Two writers add films round after round while a third changes the options and sorts:
// before the lock, about a third of the films were lost to the last rename.
class TwoWriters : public testing::TestWithParam<const char*> {};

TEST_P(TwoWriters, AddingAtOnceBothLandEveryRound) {
  TempDir dir;
  const std::string catalog = dir.path(GetParam());
  const int rounds = roundsFromEnvironment();
  std::atomic<bool> writersDone{false};
  std::vector<std::string> failures[3];

  auto writer = [&](int id) {
    for (int r = 0; r < rounds; ++r) {
      const std::string title = "Фильм " + std::to_string(id) + "-" + std::to_string(r);
      const CliRun run =
          runCliProcess(addArgs(catalog, "Диск " + std::to_string(id), title), dir.path(), 60000);
      if (!run.exited || run.status != 0)
        failures[id].push_back(title + ": " + std::to_string(run.status) + " " + run.err);
    }
  };
  std::thread first(writer, 0);
  std::thread second(writer, 1);
  std::thread third([&] {
    for (int r = 0; !writersDone; ++r) {
      const CliRun run =
          r % 3 == 2 ? runCliProcess({"sort", catalog}, dir.path(), 60000)
                     : runCliProcess({"options", catalog, r % 2 ? "SortCB=on" : "EasyGenCB=on"},
                                     dir.path(), 60000);
      // Before the first add there is no catalog to sort or set yet.
      if (run.timedOut || (run.status != 0 && run.err.find("не найден") == std::string::npos))
        failures[2].push_back(std::to_string(run.status) + " " + run.err);
    }
  });
  first.join();
  second.join();
  writersDone = true;
  third.join();

  for (const auto& f : failures)
    EXPECT_TRUE(f.empty()) << f.front();
  const std::set<std::string> titles = titlesIn(catalog);
  EXPECT_EQ(titles.size(), static_cast<std::size_t>(2 * rounds));
  for (int id = 0; id < 2; ++id) {
    for (int r = 0; r < rounds; ++r) {
      const std::string title = "Фильм " + std::to_string(id) + "-" + std::to_string(r);
      EXPECT_TRUE(titles.contains(title)) << title << " was lost";
    }
  }
  // The lock leaves no file of its own behind.
  std::set<std::string> expected{GetParam(), "films.pkb"};
  EXPECT_EQ(dir.names(), expected);
}

INSTANTIATE_TEST_SUITE_P(Catalogs, TwoWriters, testing::Values("films.pkb", "films.ini"),
                         [](const auto& info) {
                           return std::string(info.param).substr(6);  // pkb, ini
                         });

TEST(OneWriter, AWriterThatCannotGetItsTurnWaitsABoundedTimeAndSaysSo) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  ASSERT_EQ(runCliProcess(addArgs(catalog, "Диск", "Первый"), dir.path(), 60000).status, 0);
  const std::string before = readFile(catalog);

  // Another program holds the catalog for longer than a writer waits.
  const int held = ::open(catalog.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  const CliRun blocked = runCliProcess(addArgs(catalog, "Диск", "Второй"), dir.path(), 60000);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(blocked.timedOut);
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.err.find("жду, пока она закончит"), std::string::npos) << blocked.err;
  EXPECT_NE(blocked.err.find("занят"), std::string::npos) << blocked.err;
  EXPECT_GE(waited, std::chrono::seconds(4));
  EXPECT_EQ(readFile(catalog), before);

  // Let go, the same add goes through.
  ::close(held);
  EXPECT_EQ(runCliProcess(addArgs(catalog, "Диск", "Второй"), dir.path(), 60000).status, 0);
  EXPECT_EQ(titlesIn(catalog), (std::set<std::string>{"Первый", "Второй"}));
}

// Standard output or error on a full disk: the run fails instead of reporting success for
// a list nobody received.
TEST(OneWriter, OutputThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  const std::string catalog = dir.path("films.pkb");
  ASSERT_EQ(runCliProcess(addArgs(catalog, "Диск", "Первый"), dir.path(), 60000).status, 0);
  struct Case {
    std::string args;
    const char* redirect;
  };
  const Case cases[] = {
      {"list " + catalog, ">/dev/full"},
      {"list --json " + catalog, ">/dev/full"},
      {"find " + catalog + " Перв", ">/dev/full"},
      {"probe --json " + kFilm, ">/dev/full"},
      {"report " + catalog + " " + dir.path("r.txt"), ">/dev/full"},
      {"list " + dir.path("missing.pkb"), "2>/dev/full"},
  };
  for (const Case& c : cases) {
    const std::string command = std::string("LC_ALL=C.UTF-8 '") + KESTROVA_CLI_PATH + "' " +
                                c.args + " " + c.redirect + " 2>/dev/null";
    const int status =
        std::system((c.redirect[0] == '2' ? std::string("LC_ALL=C.UTF-8 '") + KESTROVA_CLI_PATH +
                                                "' " + c.args + " >/dev/null " + c.redirect
                                          : command)
                        .c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.args;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.args << " " << c.redirect;
  }
  // The same runs with somewhere to write succeed.
  EXPECT_EQ(runCliProcess({"list", catalog}, dir.path()).status, 0);
}

}  // namespace
}  // namespace kestrova::test

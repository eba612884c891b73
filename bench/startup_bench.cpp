// What kestrova-cli costs before it does anything: `--version` and `list` of a small
// catalog, each a fresh process. Processor time of the child (user + system, from wait4)
// and the shared objects the dynamic linker initialises in it (LD_DEBUG=libs, lines
// "calling init:"). Targets: 20 ms of processor time and 40 shared objects at most.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kCli = KESTROVA_CLI_PATH;
const std::string kCatalog = std::string(KESTROVA_TEST_DATA) + "/store/sample_catalog.pkb";

struct Run {
  double cpuMs = 0;
  int sharedObjects = 0;
  bool ok = false;
};

// Runs kestrova-cli with `args`; with `countObjects` under LD_DEBUG=libs, its standard
// error read and the initialised objects counted.
Run runCli(const std::vector<std::string>& args, bool countObjects) {
  std::vector<char*> argv{const_cast<char*>(kCli.c_str())};
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    envText.emplace_back(*e);
  if (countObjects)
    envText.emplace_back("LD_DEBUG=libs");
  std::vector<char*> env;
  for (std::string& e : envText)
    env.push_back(e.data());
  env.push_back(nullptr);

  int err[2];
  if (::pipe2(err, O_CLOEXEC) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, kCli.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t n; spawned == 0 && (n = ::read(err[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(err[0]);
  if (spawned != 0)
    return {};
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Run run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  for (std::size_t at = text.find("calling init:"); at != std::string::npos;
       at = text.find("calling init:", at + 1))
    ++run.sharedObjects;
  return run;
}

void startUp(benchmark::State& state, const std::vector<std::string>& args) {
  const Run counted = runCli(args, true);
  if (!counted.ok)
    state.SkipWithError("kestrova-cli failed");
  double cpu = 0;
  for (auto _ : state) {
    const Run r = runCli(args, false);
    if (!r.ok)
      state.SkipWithError("kestrova-cli failed");
    cpu += r.cpuMs;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu / static_cast<double>(state.iterations()));
  state.counters["cpu_ms_target"] = 20;
  state.counters["shared_objects"] = counted.sharedObjects;
  state.counters["shared_objects_target"] = 40;
}

void BM_StartVersion(benchmark::State& state) {
  startUp(state, {"--version"});
}
BENCHMARK(BM_StartVersion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_StartListSmallCatalog(benchmark::State& state) {
  startUp(state, {"list", kCatalog});
}
BENCHMARK(BM_StartListSmallCatalog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace

BENCHMARK_MAIN();

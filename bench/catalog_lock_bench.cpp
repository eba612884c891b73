// What keeping one writer at a time costs, and how a text of tiny shapes is bounded.
//
//   build/bench/bench/bench_catalog_lock_bench [--films N] [--rounds N] [--bomb-mib N]
//
// 1. Adding one film to a catalog of 100,000 films (load, file, save, as kestrova-cli add
//    does) with and without the catalog lock, and the window's save with and without its
//    version check and lock. Target: within 5 %.
// 2. A .pkb of about half a megabyte whose text is 512 MiB of "[]" lines, loaded in a fresh
//    process: the time until it is read or refused and the peak memory. Targets: 10 s, and
//    under three times the text. The same for the 100,000-film catalog, for comparison.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "commands/main_commands.h"
#include "repeated_stream.h"
#include "store/catalog_lock.h"
#include "store/catalog_store.h"
#include "store/pkb_codec.h"
#include "text/cp1251.h"
#include "yes_ui.h"

namespace {

using namespace kestrova;
using Clock = std::chrono::steady_clock;
constexpr std::size_t kMiB = std::size_t{1} << 20;

// Says what went wrong: a benchmark that fails must not look like a fast one.
class SilentUi : public test::YesUi {
 public:
  void showError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
};

AviInfoData film(std::size_t i) {
  AviInfoData f;
  f.DiscName = utf8ToCp1251("Фантастика " + std::to_string(i / 100 + 1));
  f.DiscType = "DVD";
  f.Title = utf8ToCp1251("Фильм номер " + std::to_string(i) + " (Director's Cut)");
  f.Quality = "DVD Rip";
  f.FileSize = std::to_string(600 + i % 800) + ",12 MB";
  f.Duration = "1:" + std::to_string(10 + i % 50) + ":07";
  f.FrameSize = "720x304";
  f.FourCC = "XVID";
  f.VideoCodec = "XviD MPEG-4";
  f.VideoBitrate = std::to_string(900 + i % 700) + " Kbps";
  f.AudioCodec = "MPEG Layer-3";
  f.AudioBitrate = "128 Kbps";
  f.Bpp = "0.1" + std::to_string(i % 90);
  return f;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double timed(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's own high-water mark of resident memory, in KiB: the rusage that a parent
// gets counts the pages its child shared with it between fork and exec as well.
long highWaterKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Loads `path` in this (fresh) process and says how it went on stdout, with the memory
// the program held before the load (its libraries) and the peak after it.
int loadOnly(const char* path) {
  const long before = highWaterKb();
  CatalogStore store;
  Catalog catalog;
  Options options;
  try {
    const LoadResult r = store.LoadData(path, catalog, options);
    std::printf("read %zu nodes%s\n", catalog.tree().count(), r.partial ? " (in part)" : "");
  } catch (const StoreError& e) {
    std::printf("refused: %s\n", e.what());
  }
  std::printf("memory: %ld %ld\n", before, highWaterKb());
  return 0;
}

struct FreshLoad {
  double wall = 0;
  double cpu = 0;
  double peakMiB = 0;
  double baseMiB = 0;  // before the load: the program and its libraries
  std::string said;
};

FreshLoad loadInFreshProcess(const char* self, const std::string& path) {
  int out[2];
  if (::pipe(out) != 0)
    return {};
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::execl(self, self, "--load", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  FreshLoad r;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
    r.said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  r.wall = std::chrono::duration<double>(Clock::now() - start).count();
  if (const auto at = r.said.find("memory: "); at != std::string::npos) {
    long before = 0, peak = 0;
    if (std::sscanf(r.said.c_str() + at, "memory: %ld %ld", &before, &peak) == 2) {
      r.baseMiB = static_cast<double>(before) / 1024.0;
      r.peakMiB = static_cast<double>(peak) / 1024.0;
    }
    r.said.erase(at);
  }
  r.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  if (!r.said.empty() && r.said.back() == '\n')
    r.said.pop_back();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t films = 100000;
  int rounds = 11;
  std::size_t bombMiB = 512;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--load")
      return loadOnly(argv[i + 1]);
    if (a == "--films")
      films = std::stoul(argv[++i]);
    else if (a == "--rounds")
      rounds = std::stoi(argv[++i]);
    else if (a == "--bomb-mib")
      bombMiB = std::stoul(argv[++i]);
  }

  const auto dir = std::filesystem::temp_directory_path() /
                   ("kestrova-lock-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "films.pkb").string();
  std::size_t textBytes = 0;
  {
    Catalog c;
    for (std::size_t i = 0; i < films; ++i) {
      c.CurrentData = film(i);
      c.AddToData(c.CurrentData);
    }
    CatalogStore().SaveData(path, c, Options{});
    CatalogStore().SaveData((dir / "films.ini").string(), c, Options{});
    textBytes = std::filesystem::file_size(dir / "films.ini");
  }
  std::printf("catalog: %zu films, text %.1f MiB, .pkb %.1f MiB\n\n", films,
              static_cast<double>(textBytes) / kMiB,
              static_cast<double>(std::filesystem::file_size(path)) / kMiB);

  // 1. The lock and the version check.
  std::size_t added = films;
  auto addOne = [&](bool locked) {
    std::unique_ptr<CatalogLock> lock;
    if (locked)
      lock = std::make_unique<CatalogLock>(path, CatalogLock::IfMissing::Create);
    CatalogStore store;
    Catalog c;
    Options o;
    store.LoadData(path, c, o);
    c.CurrentData = film(added++);
    c.AddToData(c.CurrentData);
    store.SaveData(path, c, o, lock.get());
  };
  std::vector<double> plainAdd, lockedAdd;
  for (int r = 0; r < rounds; ++r) {
    plainAdd.push_back(timed([&] { addOne(false); }));
    lockedAdd.push_back(timed([&] { addOne(true); }));
  }
  SilentUi ui;
  MainCommands window(ui);
  window.IntInit(path);
  std::vector<double> plainSave, checkedSave;
  for (int r = 0; r < rounds; ++r) {
    plainSave.push_back(timed([&] {
      CatalogStore store;
      store.SaveData(path, window.catalog(), window.options());
    }));
    window.IntInit(path);  // the window's version is the file's again
    checkedSave.push_back(timed([&] { window.FileSaveBtnClick(); }));
  }
  auto row = [](const char* what, double without, double with) {
    std::printf("%-44s %7.3f s %7.3f s  %+5.1f %%  (target within 5 %%)\n", what, without, with,
                100.0 * (with - without) / without);
  };
  std::printf("%-44s %9s %9s\n", "median of the rounds", "without", "with");
  row("add one film (load, file, save) / lock", median(plainAdd), median(lockedAdd));
  row("window save / version check and lock", median(plainSave), median(checkedSave));

  // 2. Bounded memory.
  const std::string bomb = (dir / "bomb.pkb").string();
  {
    std::ofstream out(bomb, std::ios::binary);
    const std::string bytes =
        kestrova::test::repeatedStream(utf8ToCp1251("[Общие]\r\n"), "[]\r\n", bombMiB);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const double bombText = static_cast<double>(bombMiB);
  const FreshLoad b = loadInFreshProcess(argv[0], bomb);
  std::printf("\n%zu MiB of \"[]\" lines in a .pkb of %.2f MiB: %s\n", bombMiB,
              static_cast<double>(std::filesystem::file_size(bomb)) / kMiB, b.said.c_str());
  std::printf(
      "  %.2f s (%.2f s of processor time; target 10 s), peak %.0f MiB, of which the load "
      "%.0f MiB = %.2f x the text (target under 3)\n",
      b.wall, b.cpu, b.peakMiB, b.peakMiB - b.baseMiB, (b.peakMiB - b.baseMiB) / bombText);
  const FreshLoad real = loadInFreshProcess(argv[0], path);
  const double realText = static_cast<double>(textBytes) / kMiB;
  std::printf("%zu films, text %.1f MiB: %s\n", films, realText, real.said.c_str());
  std::printf(
      "  %.2f s (%.2f s of processor time), peak %.0f MiB, of which the load %.0f MiB = %.2f x "
      "the text (target under 3)\n",
      real.wall, real.cpu, real.peakMiB, real.peakMiB - real.baseMiB,
      (real.peakMiB - real.baseMiB) / realText);

  std::filesystem::remove_all(dir);
  return 0;
}

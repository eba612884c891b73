// A catalog too big for the memory left: the load keeps what it read, says that it is
// incomplete, and the next save keeps the whole file first. The memory runs out for real,
// under a data-size limit in a child process.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "fault_harness.h"
#include "store/catalog_store.h"
#include "temp_dir.h"
#include "test_support.h"

// The sanitizer's allocator must hand the failure to the program as std::bad_alloc, as the
// system's allocator does, instead of ending the process.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}

namespace kestrova::test {
namespace {

// This process's data size now (heap and private mappings), from the kernel.
rlim_t dataBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmData:", 0) == 0)
      return static_cast<rlim_t>(std::stoul(line.substr(7))) * 1024;
  }
  return 0;
}

TEST(MemoryFailure, ALoadThatRunsOutOfMemoryIsAPartialLoadAndTheFileIsKept) {
  TempDir dir;
  const std::string path = dir.path("films.pkb");
  constexpr int kFilms = 60000;
  {
    Catalog catalog;
    for (int i = 0; i < kFilms; ++i) {
      AviInfoData& f = catalog.CurrentData;
      f.DiscName = w("Диск ") + std::to_string(i / 20);
      f.Title = w("Фильм с довольно длинным названием номер ") + std::to_string(i);
      f.Quality = "DVD Rip";
      f.VideoCodec = "XviD MPEG-4 Advanced Simple Profile";
      f.AudioCodec = "MPEG-1 Layer 3 (MP3) stereo";
      catalog.AddToData(f);
    }
    CatalogStore().SaveData(path, catalog, Options{});
  }
  const std::string original = readFile(path);

  // Exit codes: 0 read in part and kept, 3 read whole (the limit was too loose), other
  // codes name what went wrong.
  int margin = 0;
  // Tight enough that the text itself does not fit: a limit that bites inside the
  // sanitizer's own bookkeeping instead would end the child before the program could react.
  for (const rlim_t extra : {rlim_t{16} << 20, rlim_t{24} << 20, rlim_t{32} << 20}) {
    const ChildEnd end = runInChild([&] {
      CatalogStore store;
      Catalog catalog;
      Options options;
      rlimit old{};
      ::getrlimit(RLIMIT_DATA, &old);
      rlimit tight = old;
      tight.rlim_cur = dataBytes() + extra;
      ::setrlimit(RLIMIT_DATA, &tight);
      LoadResult loaded;
      try {
        loaded = store.LoadData(path, catalog, options);
      } catch (const std::exception& e) {
        std::cerr << "refused: " << e.what() << "\n";
        return 4;
      }
      const std::size_t read = catalog.tree().count();
      ::setrlimit(RLIMIT_DATA, &old);
      if (!loaded.partial)
        return read > 0 ? 3 : 5;
      std::cerr << "read " << read << " nodes: " << loaded.problem << "\n";
      if (loaded.problem.find("памяти") == std::string::npos)
        return 6;
      const SaveResult saved = store.SaveData(path, catalog, options);
      if (saved.backups.size() != 1 || readFile(saved.backups[0]) != original)
        return 7;
      return 0;
    });
    ASSERT_TRUE(end.exited) << end.describe();
    if (end.code == 3)
      break;  // enough memory for all of it
    EXPECT_EQ(end.code, 0) << end.describe();
    margin = static_cast<int>(extra >> 20);
    break;
  }
  EXPECT_NE(margin, 0) << "no limit made the load run out of memory";
  std::cout << "ran out with " << margin << " MiB left\n";
}

}  // namespace
}  // namespace kestrova::test

// Peak memory of the programs that read a catalog whose one film has a title of hundreds of
// mebibytes, packed into a ".pkb" of a few hundred kilobytes. Each reader runs as a real
// process (the built kestrova-cli, or this program re-run to load alone); its peak resident
// memory is the rusage of that child. The target: every reader stays within 3× the text.
//
//   bench_long_text_bench [--title-mib N] [--cli PATH]   (defaults 300, the build's own)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "long_title_catalog.h"
#include "store/catalog_store.h"
#include "store/pkb_codec.h"
#include "text/cp1251.h"

using namespace kestrova;

namespace {

struct ChildRun {
  int status = -1;
  double peakMiB = -1;
};

// Runs `args` with standard output and error thrown away; its peak from wait4.
ChildRun runChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ChildRun r;
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
    return r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return r;
}

int loadOnly(const char* path) {
  Catalog catalog;
  Options options;
  const LoadResult r = CatalogStore().LoadData(path, catalog, options);
  return r.partial ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t titleMiB = 300;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  std::string cli = (self.parent_path().parent_path() / "src/cli/kestrova-cli").string();
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--load")
      return loadOnly(argv[i + 1]);
    if (a == "--title-mib")
      titleMiB = std::stoul(argv[++i]);
    else if (a == "--cli")
      cli = argv[++i];
  }
  char dirTemplate[] = "/tmp/kestrova-long-text-XXXXXX";
  if (!::mkdtemp(dirTemplate))
    return 1;
  const std::string dir = dirTemplate;
  const std::string catalog = dir + "/films.pkb";
  const std::size_t text = kestrova::bench::writeLongTitleCatalog(catalog, titleMiB << 20);
  const double textMiB = static_cast<double>(text) / (1 << 20);
  std::printf("catalog: one film with a title of %zu MiB; text %.1f MiB, .pkb %.1f KiB\n", titleMiB,
              textMiB, static_cast<double>(std::filesystem::file_size(catalog)) / 1024.0);

  struct Reader {
    const char* name;
    std::vector<std::string> args;
  };
  const std::vector<Reader> readers = {
      {"load", {self.string(), "--load", catalog}},
      {"list", {cli, "list", catalog}},
      {"list --json", {cli, "list", "--json", catalog}},
      {"find", {cli, "find", catalog, "film"}},
      {"convert", {cli, "convert", catalog, dir + "/copy.pkb"}},
  };
  bool allMet = true;
  for (const Reader& reader : readers) {
    const ChildRun r = runChild(reader.args);
    const double ratio = r.peakMiB / textMiB;
    const bool met = r.peakMiB > 0 && ratio <= 3.0;
    allMet = allMet && met;
    std::printf("%-12s peak %7.1f MiB = %4.2f× the text (exit %d): %s\n", reader.name, r.peakMiB,
                ratio, r.status, met ? "ok" : "MISSED");
  }
  std::printf("long_text: every reader within 3× the text: %s\n", allMet ? "met" : "MISSED");
  std::filesystem::remove_all(dir);
  return 0;
}

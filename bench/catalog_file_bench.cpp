// Speed and memory of the catalog file on a large catalog: 100,000 films on 1,000 discs.
// Prints each figure with its target, the ratios against plain zlib, and the peak memory
// of a load measured in a fresh child process.
//
//   build/bench/bench/bench_catalog_file_bench [--films N] [--discs N] [--rounds N]

#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/ordering.h"
#include "session/filing.h"
#include "store/catalog_store.h"
#include "store/catalog_text.h"
#include "store/pkb_codec.h"
#include "store/text_buffer.h"
#include "text/cp1251.h"

namespace {

using namespace kestrova;
using Clock = std::chrono::steady_clock;

// Words for titles, half Russian, half Latin, as film names on real discs look.
const char* const kRussianWords[] = {
    "Матрица", "Брат",        "Сталкер",     "Солярис",       "Ирония",   "судьбы",    "Белое",
    "солнце",  "пустыни",     "Война",       "мир",           "Ночной",   "дозор",     "Дневной",
    "Любовь",  "голубей",     "Кавказская",  "пленница",      "Операция", "Ы",         "Москва",
    "слезам",  "не",          "верит",       "Осенний",       "марафон",  "Служебный", "роман",
    "Девчата", "Джентльмены", "удачи",       "Бриллиантовая", "рука",     "Иван",      "Васильевич",
    "меняет",  "профессию",   "Приключения", "Шерлока",       "Холмса",   "Собачье",   "сердце",
    "Зеркало", "Андрей",      "Рублёв",      "Летят",         "журавли",  "часть",     "вторая"};
const char* const kLatinWords[] = {
    "The",    "Matrix",   "Reloaded",  "Alien",      "Aliens", "Terminator", "Judgment",
    "Day",    "Star",     "Wars",      "Episode",    "Return", "of",         "the",
    "King",   "Lord",     "Rings",     "Fellowship", "Two",    "Towers",     "Back",
    "to",     "Future",   "Part",      "II",         "III",    "Pulp",       "Fiction",
    "Fight",  "Club",     "Gladiator", "Heat",       "Blade",  "Runner",     "Director's",
    "Cut",    "Extended", "Edition",   "Kill",       "Bill",   "Vol.",       "Dark",
    "Knight", "Memento",  "Seven",     "Casino",     "Royale", "Snatch"};
const char* const kDiscTypes[] = {"CD", "DVD", "DVD-DL", "Blu-Ray"};
const char* const kQualities[] = {"Cam Rip", "DVD Rip", "HDTV Rip", "TV Rip", "TS", "WP"};
struct Codec {
  const char* fourcc;
  const char* name;
};
const Codec kVideo[] = {{"XVID", "XviD MPEG-4"},  {"DIVX", "DivX 4"},
                        {"DX50", "DivX 5"},       {"H264", "H.264"},
                        {"MP42", "MS MPEG-4 v2"}, {"DIV3", "DivX 3 Low-Motion"}};
const char* const kAudio[] = {"MPEG Layer-3", "AC3", "PCM", "DTS", "AAC", "WMA"};
const char* const kFrames[] = {"640x272", "720x304", "512x384", "640x480", "1280x544", "720x576"};

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string title() {
    const bool russian = pick(2) == 0;
    const int words = 1 + static_cast<int>(pick(5));
    std::string t;
    for (int i = 0; i < words; ++i) {
      if (i)
        t += ' ';
      t += russian ? kRussianWords[pick(std::size(kRussianWords))]
                   : kLatinWords[pick(std::size(kLatinWords))];
    }
    if (pick(4) == 0)
      t += " (" + std::to_string(1960 + pick(50)) + ")";
    return utf8ToCp1251(t);
  }

  std::string discName(std::size_t i) {
    static const char* const kShelves[] = {"Фантастика", "Комедии",     "Боевики", "Drama",
                                           "Collection", "Мультфильмы", "Sci-Fi",  "Классика"};
    return utf8ToCp1251(std::string(kShelves[i % std::size(kShelves)]) + " " +
                        std::to_string(i + 1));
  }

  AviInfoData film(const std::string& disc) {
    AviInfoData f;
    f.DiscName = disc;
    f.DiscType = kDiscTypes[pick(std::size(kDiscTypes))];
    f.Title = title();
    f.Quality = kQualities[pick(std::size(kQualities))];
    f.FileSize = std::to_string(600 + pick(800)) + "," + std::to_string(pick(100)) + " MB";
    f.Duration = std::to_string(1 + pick(2)) + ":" + two(pick(60)) + ":" + two(pick(60));
    f.FrameSize = kFrames[pick(std::size(kFrames))];
    const Codec& v = kVideo[pick(std::size(kVideo))];
    f.FourCC = v.fourcc;
    f.VideoCodec = v.name;
    f.VideoBitrate = std::to_string(500 + pick(1500)) + " Kbps";
    f.AudioCodec = kAudio[pick(std::size(kAudio))];
    f.AudioBitrate = std::to_string(64 + 32 * pick(10)) + " Kbps";
    f.Bpp = "0." + std::to_string(100 + pick(200));
    return f;
  }

  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }

 private:
  static std::string two(std::size_t n) {
    return std::string(n < 10 ? "0" : "").append(std::to_string(n));
  }
  std::mt19937_64 rng_;
};

// Films go in in random disc order, as a catalog grows over years.
void fill(Catalog& c, std::size_t films, std::size_t discs, unsigned seed) {
  Generator g(seed);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < discs; ++i)
    names.push_back(g.discName(i));
  for (std::size_t i = 0; i < films; ++i) {
    // Every disc gets its first film early, the rest land anywhere.
    const std::size_t disc = i < discs ? i : g.pick(discs);
    c.CurrentData = g.film(names[disc]);
    c.AddToData(c.CurrentData);
  }
}

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall-clock and processor time of one piece of work, each the best of several rounds.
// On a machine shared with other work the processor time is the fairer figure: the
// program runs on one thread and its own work does not change with the load.
struct Timing {
  double wall = 1e30;
  double cpu = 1e30;
};

void measure(Timing& t, const std::function<void()>& work) {
  const auto start = Clock::now();
  const double cpuStart = cpuSeconds();
  work();
  t.cpu = std::min(t.cpu, cpuSeconds() - cpuStart);
  t.wall = std::min(t.wall, seconds(Clock::now() - start));
}

std::string zlibDeflate(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(text.data()), text.size(), 9) != Z_OK) {
    std::abort();
  }
  out.resize(size);
  return out;
}

std::string zlibInflate(const std::string& packed, std::size_t size) {
  std::string out(size, '\0');
  uLongf outSize = static_cast<uLongf>(size);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                 reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK) {
    std::abort();
  }
  return out;
}

// The inflate a load of a sound ".pkb" makes: libdeflate's, in one call.
void libdeflateInflate(const std::string& packed, std::size_t size) {
  std::string out(size, '\0');
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (!d || libdeflate_zlib_decompress(d, packed.data(), packed.size(), out.data(), size,
                                       nullptr) != LIBDEFLATE_SUCCESS) {
    std::abort();
  }
  libdeflate_free_decompressor(d);
}

// The same inflate into pages the process has not touched yet, as a load's text is: the
// string above is served again and again from memory that the allocator keeps, so that
// inflate never pays for the pages it writes, and a load always does.
void zlibInflateFresh(const std::string& packed, std::size_t size) {
  TextBuffer out;
  out.resize(size);
  uLongf outSize = static_cast<uLongf>(size);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                 reinterpret_cast<const Bytef*>(packed.data()), packed.size()) != Z_OK) {
    std::abort();
  }
}

// Peak resident memory, in MiB, of a fresh process that loads `path` and exits. The
// child reports its own high-water mark: the rusage of a child counts the memory of the
// parent it was forked from as well.
double peakMemoryOfLoad(const std::string& self, const std::string& path) {
  const std::string command = "'" + self + "' --load-only '" + path + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child)
    return -1;
  double kib = -1;
  if (std::fscanf(child, "%lf", &kib) != 1)
    kib = -1;
  return pclose(child) == 0 && kib > 0 ? kib / 1024.0 : -1;
}

int loadOnly(const std::string& path) {
  Catalog c;
  Options o;
  CatalogStore store;
  const LoadResult r = store.LoadData(path, c, o);
  if (!r.found || r.partial || c.tree().count() == 0)
    return 1;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0)
      std::printf("%s\n", line.substr(6).c_str());
  }
  return 0;
}

// The questions of the add rules, answered Yes as a user adding a stack of films would.
class YesToAll : public FilingQuestions {
 public:
  bool fileDespiteSameTitle(const std::string&, const std::string&) override { return true; }
  bool fileIntoExistingDisc(const std::string&, const std::string&) override { return true; }
};

// New films for the catalog: most onto its discs, some onto discs of their own.
std::vector<AviInfoData> newFilms(std::size_t count, std::size_t discs, unsigned seed) {
  Generator g(seed);
  std::vector<AviInfoData> films;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t disc = g.pick(discs + discs / 10);
    films.push_back(g.film(g.discName(disc)));
  }
  return films;
}

const char* verdict(bool ok) {
  return ok ? "MET" : "MISSED";
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t films = 100000;
  std::size_t discs = 1000;
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--load-only" && i + 1 < argc)
      return loadOnly(argv[i + 1]);
    if (a == "--save-only" && i + 1 < argc) {  // a catalog to profile loads with
      Catalog c;
      fill(c, films, discs, 20240601);
      CatalogStore().SaveData(argv[i + 1], c, Options{});
      return 0;
    }
    if (a == "--films" && i + 1 < argc)
      films = std::stoul(argv[++i]);
    if (a == "--discs" && i + 1 < argc)
      discs = std::stoul(argv[++i]);
    if (a == "--rounds" && i + 1 < argc)
      rounds = std::stoi(argv[++i]);
  }
  char dirTemplate[] = "/tmp/kestrova-bench-XXXXXX";
  if (!mkdtemp(dirTemplate))
    return 1;
  const std::string dir = dirTemplate;
  const std::string pkb = dir + "/films.pkb";
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

  Catalog catalog;
  Options options;
  fill(catalog, films, discs, 20240601);
  CatalogStore store;
  const std::string text = CatalogText(catalog.tree(), options);
  store.SaveData(pkb, catalog, options);
  const auto packedSize = std::filesystem::file_size(pkb);
  std::printf("catalog: %zu films on %zu discs, text %.1f MiB, .pkb %.1f MiB\n\n", films, discs,
              static_cast<double>(text.size()) / (1 << 20),
              static_cast<double>(packedSize) / (1 << 20));

  const std::string packed = zlibDeflate(text);
  const double sizeRatio = static_cast<double>(packedSize) / static_cast<double>(packed.size());

  // Every round measures each piece of work once, so that a busy moment of the machine
  // does not fall on one side of a ratio only; the best round of each counts.
  Timing deflate, packText, inflate, inflateFresh, inflateLoads, save, textOnly, load, sortCatalog,
      sortOneDisc, filing;
  std::size_t loadedFilms = 0;
  for (int round = 0; round < rounds; ++round) {
    measure(deflate, [&] { zlibDeflate(text); });
    measure(packText, [&] { PackText(text); });
    measure(save, [&] { store.SaveData(pkb, catalog, options); });
    measure(textOnly, [&] {
      std::size_t size = 0;
      WriteCatalogText(catalog.tree(), options,
                       [&size](std::string_view piece) { size += piece.size(); });
    });
    measure(inflate, [&] { zlibInflate(packed, text.size()); });
    measure(inflateFresh, [&] { zlibInflateFresh(packed, text.size()); });
    measure(inflateLoads, [&] { libdeflateInflate(packed, text.size()); });
    // A fresh catalog each time; the earlier one is released outside the timing.
    auto loaded = std::make_unique<Catalog>();
    Options loadedOptions;
    measure(load, [&] { CatalogStore().LoadData(pkb, *loaded, loadedOptions); });
    loadedFilms = loaded->tree().count() - static_cast<std::size_t>(loaded->tree().topLevelCount());
    measure(sortCatalog, [&] { tSortTree(loaded->tree()); });
    // Filing into the sorted catalog, the name order after the last film included.
    const std::vector<AviInfoData> fresh = newFilms(1000, discs, 99 + static_cast<unsigned>(round));
    measure(filing, [&] {
      YesToAll yes;
      Options sorting;
      sorting.SortCB = true;
      FilingRun run(*loaded, sorting, yes);
      for (const AviInfoData& f : fresh)
        run.file(f);
      run.finish();
    });
    loaded.reset();
    Catalog oneDisc;
    fill(oneDisc, 20000, 1, 7 + static_cast<unsigned>(round));
    measure(sortOneDisc, [&] { tSortTree(oneDisc.tree()); });
  }
  if (loadedFilms != films) {
    std::printf("load read %zu films, not %zu\n", loadedFilms, films);
    return 1;
  }
  const double peak = peakMemoryOfLoad(self, pkb);

  const double loadRatio = load.cpu / inflate.cpu;
  const double saveRatio = save.cpu / deflate.cpu;
  // The save deflates on every core, so the time it takes is on the clock; the best round
  // of each is the one least disturbed by other work on the machine.
  const double roundTripRatio = (load.wall + save.wall) / (inflate.wall + deflate.wall);
  const double loadWallRatio = load.wall / inflate.wall;
  const double loadFreshRatio = load.cpu / inflateFresh.cpu;
  const double loadOwnRatio = load.cpu / inflateLoads.cpu;
  // What the round trip would take if loading, reading and making the text cost nothing
  // and the deflate were shared perfectly among the cores: no measurement gets below it.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const double roundTripFloor = (inflate.cpu + deflate.cpu / cores) / (inflate.cpu + deflate.cpu);
  auto row = [](const char* what, const Timing& t, const std::string& target, bool ok) {
    std::printf("%-40s %8.3f %8.3f  %-28s %s\n", what, t.wall, t.cpu, target.c_str(),
                target.empty() ? "" : verdict(ok));
  };
  auto ratio = [](const char* what, double value, double limit) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %.2f (<= %.1f)", what, value, limit);
    return std::string(buffer);
  };
  std::printf("%-40s %8s %8s  %s\n", "", "wall, s", "cpu, s", "target (on cpu time)");
  row("zlib inflate of the text", inflate, "", true);
  row("zlib inflate into fresh pages", inflateFresh, "", true);
  row("libdeflate inflate (as a load makes it)", inflateLoads, "", true);
  row("zlib deflate of the text (level 9)", deflate, "", true);
  row("the same on every core (PackText)", packText, "", true);
  row("catalog text made, as a save makes it", textOnly, "", true);
  row("load of the .pkb", load, ratio("load/inflate", loadRatio, 2), loadRatio <= 2);
  row("save to .pkb (with fsync)", save, ratio("save/deflate", saveRatio, 1.3), saveRatio <= 1.3);
  row("filing 1,000 new films, sort included", filing, "< the load", filing.cpu < load.cpu);
  row("tSortTree of the catalog", sortCatalog, "< 0.2 s", sortCatalog.cpu < 0.2);
  row("tSortTree of one disc of 20,000 films", sortOneDisc, "< 0.2 s", sortOneDisc.cpu < 0.2);
  std::printf("%-40s %8.3f %8s  %-28s %s\n", "load + save against inflate + deflate",
              roundTripRatio, "", ratio("on the clock", roundTripRatio, 0.5).c_str(),
              verdict(roundTripRatio <= 0.5));
  std::printf("%-40s %8.3f %8s  %-28s %s\n", "load against inflate", loadWallRatio, "",
              ratio("on the clock", loadWallRatio, 2).c_str(), verdict(loadWallRatio <= 2));
  std::printf("%-40s %8.3f %8s  %s\n", "load against inflate into fresh pages", loadFreshRatio, "",
              "on cpu time; for comparison");
  std::printf("%-40s %8.3f %8s  %s\n", "load against its own inflate", loadOwnRatio, "",
              "on cpu time; for comparison");
  char coresNote[64];
  std::snprintf(coresNote, sizeof coresNote, "with %u cores, the least possible", cores);
  std::printf("%-40s %8.3f %8s  %s\n", "load + save: floor of the round trip", roundTripFloor, "",
              coresNote);
  std::printf("%-40s %8.4f %8s  %-28s %s\n", ".pkb size against one-call deflate", sizeRatio, "",
              "<= 1.01", verdict(sizeRatio <= 1.01));
  std::printf("%-40s %8.1f MiB          %-28s %s\n", "peak memory of a load (fresh process)", peak,
              "< 250 MB", verdict(peak > 0 && peak * 1.048576 < 250));
  const double peakRatio = peak / (static_cast<double>(text.size()) / (1 << 20));
  std::printf("%-40s %8.2f x            %-28s %s\n", "  the same against the catalog text",
              peakRatio, "< 3 (the program included)", verdict(peak > 0 && peakRatio < 3));

  std::filesystem::remove_all(dir);
  return 0;
}

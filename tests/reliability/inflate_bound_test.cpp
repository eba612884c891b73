// A ".pkb" that inflates beyond the bound, or a file far larger than any catalog, is
// refused with a message — cheaply, without first building the text in memory.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "fault_harness.h"
#include "repeated_stream.h"
#include "store/catalog_paths.h"
#include "store/catalog_store.h"
#include "store/pkb_codec.h"
#include "temp_dir.h"
#include "test_support.h"

namespace kestrova::test {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::string zeroBomb(std::size_t mebibytes) {
  return repeatedStream({}, std::string(1, '\0'), mebibytes);
}

// A catalog's first line, so that the file is taken for a catalog and read.
std::string catalogHead() {
  return w("[Общие]\r\n");
}

struct Outcome {
  ChildEnd end;
  long growthKb;
};

// Loads `path` in a child: exit 0 when it was refused with a message naming the bound.
Outcome loadInChild(const std::string& path, std::size_t limit) {
  const long before = residentKb();
  const ChildEnd end = runInChild([&] {
    CatalogStore store;
    store.setInflateLimit(limit);
    Catalog catalog;
    Options options;
    try {
      store.LoadData(path, catalog, options);
    } catch (const StoreError& e) {
      std::cerr << e.what() << "\n";
      const std::string bound = std::to_string(limit / kMiB) + " МиБ";
      return std::string(e.what()).find(bound) != std::string::npos && catalog.tree().count() == 0
                 ? 0
                 : 2;
    }
    return 1;
  });
  return {end, end.maxRssKb - before};
}

TEST(InflateBound, TheZeroBombIsAValidStream) {
  const UnpackResult r = UnpackText(zeroBomb(5), 6 * kMiB);
  EXPECT_TRUE(r.complete) << r.problem;
  EXPECT_EQ(r.text, std::string(5 * kMiB, '\0'));
}

TEST(InflateBound, ATextOfExactlyTheBoundLoadsAndOneByteMoreIsRefused) {
  TempDir dir;
  const std::size_t limit = 4 * kMiB;
  std::string text = w("[Общие]\r\nСортировать=Да\r\n[1]\r\nНазвание=Фильм\r\n");
  text.resize(limit, ' ');
  writeFile(dir.path("exact.pkb"), PackText(text));
  writeFile(dir.path("over.pkb"), PackText(text + " "));

  CatalogStore store;
  store.setInflateLimit(limit);
  Catalog catalog;
  Options options;
  const LoadResult r = store.LoadData(dir.path("exact.pkb"), catalog, options);
  EXPECT_TRUE(r.found && !r.partial) << r.problem;
  EXPECT_EQ(catalog.tree().count(), 2u);
  EXPECT_THROW(store.LoadData(dir.path("over.pkb"), catalog, options), StoreError);
  EXPECT_EQ(catalog.tree().count(), 0u);
}

// Every case keeps the load's memory within a small multiple of the bound.
TEST(InflateBound, OversizedFilesAreRefusedWithinBoundedMemory) {
  TempDir dir;
  const std::size_t limit = 16 * kMiB;
  writeFile(dir.path("bomb.pkb"), repeatedStream(catalogHead(), " ", 256));
  // Files of a gigabyte that take no room: holes read as zeros after the first line.
  for (const char* name : {"huge.pkb", "huge.ini"}) {
    const int fd = ::open(dir.path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string head = hasExtension(name, "pkb") ? PackText(catalogHead()) : catalogHead();
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(1024 * kMiB)), 0);
    ::close(fd);
  }
  for (const char* name : {"bomb.pkb", "huge.pkb", "huge.ini"}) {
    SCOPED_TRACE(name);
    const Outcome o = loadInChild(dir.path(name), limit);
    EXPECT_TRUE(o.end.exited && o.end.code == 0) << o.end.describe();
    EXPECT_LT(o.growthKb, static_cast<long>(3 * limit / 1024 + 32 * 1024)) << "memory grew";
  }
}

// A text within the bound can still be shaped so that what the reader builds from it
// would dwarf it: millions of tiny sections, of repeated keys, of one-line films. Each
// shape is read or refused within a small multiple of the text (here with the sanitizer's
// own costs: freed blocks are held back, so the growing text counts about twice; the
// release figure, under three times the text, is in bench/). Unbounded, the tiny sections
// alone took fifteen times the text.
TEST(InflateBound, TinyShapesStayWithinThreeTimesTheText) {
  TempDir dir;
  const std::size_t mebibytes = 32;
  struct Shape {
    const char* name;
    std::string unit;
  };
  const Shape shapes[] = {
      {"empty sections", "[]\r\n"}, {"one-letter sections", "[a]\r\n"},
      {"repeated keys", "a=\r\n"},  {"repeated one-line films", w("[1]\r\nНазвание=x\r\n")},
      {"one giant line", "x"},      {"blank lines", "\r\n"},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const std::string path = dir.path("shape.pkb");
    writeFile(path, repeatedStream(catalogHead(), shape.unit, mebibytes));
    const long before = residentKb();
    const ChildEnd end = runInChild([&] {
      CatalogStore store;
      Catalog catalog;
      Options options;
      try {
        store.LoadData(path, catalog, options);
      } catch (const StoreError& e) {
        std::cerr << shape.name << ": " << e.what() << "\n";
      }
      return 0;
    });
    EXPECT_TRUE(end.exited && end.code == 0) << end.describe();
    EXPECT_LT(end.maxRssKb - before, static_cast<long>(6 * mebibytes * 1024 + 32 * 1024))
        << "memory grew";
  }
}

// The real thing at the default bound: a stream of a megabyte that inflates to more than
// 1 GiB. It costs about a gigabyte and a half of memory for a moment and some seconds
// under the sanitizers, so it runs only when KESTROVA_GIGABYTE_BOMB is set.
TEST(InflateBound, AGigabyteBombIsRefusedAtTheDefaultBound) {
  if (!std::getenv("KESTROVA_GIGABYTE_BOMB"))
    GTEST_SKIP() << "set KESTROVA_GIGABYTE_BOMB=1 to run it";
  TempDir dir;
  // A catalog's first line, so that the file is taken for a catalog and inflated.
  writeFile(dir.path("bomb.pkb"), repeatedStream(catalogHead(), " ", 1025));
  const auto start = std::chrono::steady_clock::now();
  const Outcome o = loadInChild(dir.path("bomb.pkb"), kDefaultInflateLimit);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(o.end.exited && o.end.code == 0) << o.end.describe();
  std::cout << "refused in " << seconds.count() << " s (" << o.end.cpuSeconds
            << " s of processor time); memory grew by " << o.growthKb / 1024 << " MiB\n";
}

}  // namespace
}  // namespace kestrova::test

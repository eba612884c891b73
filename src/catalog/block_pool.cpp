/*
 * Hands out small objects from large mapped blocks, with a free list for each size class. An
 * allocation first reuses a released object of its class, then cuts from the class's current
 * block, then maps a new one. Released memory returns to its class's list, not to the system, and
 * one mutex guards all classes.
 */
#include "catalog/block_pool.h"

#include <sys/mman.h>

#include <array>
#include <mutex>
#include <new>

namespace kestrova {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer each object goes through operator new, so that the tool can watch it
// singly.
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;  // every object's alignment
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kBlock = std::size_t{4} << 20;

struct FreeObject {
  FreeObject* next;
};

struct SizeClass {
  FreeObject* free = nullptr;
  char* cursor = nullptr;  // the untouched rest of the newest block
  char* end = nullptr;
};

struct Pool {
  std::mutex mutex;
  // Indexed by size in grains, rounded up: 17 bytes fall in class 2 and 1024 in class 64, hence
  // the + 1.
  std::array<SizeClass, kLargest / kGrain + 1> classes;
};

Pool& pool() {
  // Never destroyed: objects may be given back while the program ends.
  static Pool* const p = new Pool;
  return *p;
}

std::size_t classOf(std::size_t size) {
  return (size + kGrain - 1) / kGrain;
}

}  // namespace

void* poolAllocate(std::size_t size) {
  if (!kPooled || size > kLargest)
    return ::operator new(size);
  const std::size_t c = classOf(size);
  Pool& p = pool();
  const std::lock_guard lock(p.mutex);
  SizeClass& sc = p.classes[c];
  if (FreeObject* object = sc.free) {
    sc.free = object->next;
    return object;
  }
  const std::size_t bytes = c * kGrain;
  // The rest of the old block is given up: 48-byte objects leave 16 bytes of 4 MiB.
  if (sc.end - sc.cursor < static_cast<std::ptrdiff_t>(bytes)) {
    void* block =
        ::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
      throw std::bad_alloc();
    ::madvise(block, kBlock, MADV_HUGEPAGE);  // only a hint
    sc.cursor = static_cast<char*>(block);
    sc.end = sc.cursor + kBlock;
  }
  void* object = sc.cursor;
  sc.cursor += bytes;
  return object;
}

// `size` must be the one given to poolAllocate, as it alone picks the list.
void poolRelease(void* object, std::size_t size) noexcept {
  if (!object)
    return;
  if (!kPooled || size > kLargest) {
    ::operator delete(object);
    return;
  }
  Pool& p = pool();
  const std::lock_guard lock(p.mutex);
  SizeClass& sc = p.classes[classOf(size)];
  // The link is written over the object's own first bytes.
  sc.free = new (object) FreeObject{sc.free};
}

}  // namespace kestrova

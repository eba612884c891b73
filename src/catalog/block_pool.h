#pragma once

#include <cstddef>

namespace kestrova {

// Memory for the many small objects of one size that a large catalog is made of: a node
// and a record for every film. They are cut from large blocks mapped from the system, in
// large pages where it has them, so that filling a catalog of 100,000 films costs a few
// dozen page faults instead of tens of thousands; an object given back is kept for the
// next one of its size, and the blocks stay with the program for the catalogs it opens
// later. Builds with AddressSanitizer use the ordinary heap, so that it sees every object.
// Throws std::bad_alloc when the system has no memory to give.
void* poolAllocate(std::size_t size);
void poolRelease(void* object, std::size_t size) noexcept;

// For a class whose objects come from the pool.
#define KESTROVA_POOLED_NEW                                     \
  static void* operator new(std::size_t size) {                 \
    return ::kestrova::poolAllocate(size);                      \
  }                                                             \
  static void operator delete(void* object, std::size_t size) { \
    ::kestrova::poolRelease(object, size);                      \
  }

}  // namespace kestrova

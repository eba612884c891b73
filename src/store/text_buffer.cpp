#include "store/text_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace kestrova {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

std::size_t wholePages(std::size_t bytes) {
  const std::size_t page = pageSize();
  return (bytes + page - 1) / page * page;
}

// A mapping of `bytes` that begins on a large-page boundary when it spans large pages: the
// front given back is then whole large pages, and none has to be split.
void* mapAligned(std::size_t bytes) {
  const int prot = PROT_READ | PROT_WRITE;
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS;
  if (bytes < kLargePage)
    return ::mmap(nullptr, bytes, prot, flags, -1, 0);
  void* p = ::mmap(nullptr, bytes + kLargePage, prot, flags, -1, 0);
  if (p == MAP_FAILED)
    return p;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (at + kLargePage - 1) / kLargePage * kLargePage;
  if (aligned > at)
    ::munmap(p, aligned - at);
  ::munmap(reinterpret_cast<void*>(aligned + bytes), at + kLargePage - aligned);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

TextBuffer::TextBuffer(std::string_view bytes) {
  resize(bytes.size());
  if (!bytes.empty())
    std::memcpy(data_, bytes.data(), bytes.size());
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      released_(std::exchange(other.released_, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
    released_ = std::exchange(other.released_, 0);
  }
  return *this;
}

TextBuffer::~TextBuffer() {
  unmap();
}

void TextBuffer::unmap() {
  if (data_)
    ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
  released_ = 0;
}

void TextBuffer::resize(std::size_t size) {
  if (size == size_)
    return;
  if (size == 0) {
    unmap();
    return;
  }
  const std::size_t pages = wholePages(size);
  if (pages < size)
    throw std::bad_alloc();  // the size wrapped around
  if (pages != mapped_) {
    void* p = data_ ? ::mremap(data_, mapped_, pages, MREMAP_MAYMOVE) : mapAligned(pages);
    if (p == MAP_FAILED)
      throw std::bad_alloc();
    // Large pages where the system offers them: a text of tens of megabytes written page by
    // page would otherwise spend more time in page faults than in inflating. Only a hint.
    if (pages >= kLargePage)
      ::madvise(p, pages, MADV_HUGEPAGE);
    data_ = static_cast<char*>(p);
    mapped_ = pages;
  }
  size_ = size;
}

std::size_t TextBuffer::releaseFront(std::size_t size) {
  // Whole large pages of a large buffer: giving back part of one would split it.
  const std::size_t unit = mapped_ >= kLargePage ? kLargePage : pageSize();
  const std::size_t pages = std::min(size, size_) / unit * unit;
  // Private anonymous pages given back read as zeros when next touched.
  if (pages > released_ && ::madvise(data_ + released_, pages - released_, MADV_DONTNEED) == 0)
    released_ = pages;
  return released_;
}

}  // namespace kestrova

#include "store/text_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace kestrova {

TextBuffer::TextBuffer(std::string_view bytes) {
  resize(bytes.size());
  if (!bytes.empty())
    std::memcpy(data_, bytes.data(), bytes.size());
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

TextBuffer::~TextBuffer() {
  std::free(data_);
}

void TextBuffer::resize(std::size_t size) {
  if (size == size_)
    return;
  if (size == 0) {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    return;
  }
  void* grown = std::realloc(data_, size);
  if (!grown)
    throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  size_ = size;
}

}  // namespace kestrova

#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace kestrova {

// Bytes in memory of their own, mapped from the system (in large pages where it has them),
// that grow without being zeroed first. Inflating a large catalog then touches each page
// once, as it writes it; growing remaps the pages instead of copying them; and a reader
// that is done with the front of the text can give those pages back while it builds what
// it reads into.
class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::string_view bytes);
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer();

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_, size_}; }
  std::string str() const { return std::string(view()); }

  // Bytes added are left as they are: the caller writes them. Throws std::bad_alloc.
  void resize(std::size_t size);

  // Gives the whole pages among the first `size` bytes back to the system; those bytes
  // read as zeros afterwards. Returns how many bytes from the start are given back so far.
  std::size_t releaseFront(std::size_t size);

  friend bool operator==(const TextBuffer& a, std::string_view b) { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const TextBuffer& t) { return os << t.view(); }

 private:
  void unmap();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;    // whole pages
  std::size_t released_ = 0;  // the front given back by releaseFront
};

}  // namespace kestrova

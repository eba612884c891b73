#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kestrova {

// A text of a film record in 16 bytes instead of a std::string's 32: a catalog of 100,000
// films holds two million of them, and most are short ("XVID", "01:35:12", "128 kbps").
// Up to 15 bytes live inside the object; a longer text lives on the heap. The bytes are
// always followed by a zero, so c_str() holds. It reads like a const std::string and
// converts to std::string_view (free) and std::string (a copy); it is changed by assigning
// or appending a whole text.
class CompactText {
 public:
  static constexpr std::size_t kInlineSize = 15;

  CompactText() noexcept { setInline(0); }
  CompactText(std::string_view text) { init(text); }    // NOLINT(google-explicit-constructor)
  CompactText(const std::string& text) { init(text); }  // NOLINT(google-explicit-constructor)
  CompactText(const char* text) { init(text); }         // NOLINT(google-explicit-constructor)
  CompactText(const CompactText& other) { init(other.view()); }
  CompactText(CompactText&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.setInline(0);
  }
  ~CompactText() { release(); }

  CompactText& operator=(const CompactText& other) {
    if (this != &other)
      assign(other.view());
    return *this;
  }
  CompactText& operator=(CompactText&& other) noexcept {
    if (this != &other) {
      release();
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
      other.setInline(0);
    }
    return *this;
  }
  CompactText& operator=(std::string_view text) { return assign(text); }
  CompactText& operator=(const std::string& text) { return assign(text); }
  CompactText& operator=(const char* text) { return assign(text); }

  CompactText& assign(std::string_view text) {
    // A short text over a short one, the most common change of all, needs no call.
    if (text.size() <= kInlineSize && !onHeap()) {
      initInline(text);
      return *this;
    }
    return assignSlow(text);
  }
  CompactText& append(std::string_view text);
  CompactText& operator+=(std::string_view text) { return append(text); }
  CompactText& operator+=(char c) { return append(std::string_view(&c, 1)); }
  void clear() noexcept {
    release();
    setInline(0);
  }

  const char* data() const noexcept { return onHeap() ? heapData() : bytes_; }
  const char* c_str() const noexcept { return data(); }
  std::size_t size() const noexcept {
    return onHeap() ? heapSize() : kInlineSize - static_cast<unsigned char>(bytes_[kInlineSize]);
  }
  std::size_t length() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }
  std::string_view view() const noexcept { return {data(), size()}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const noexcept { return view(); }  // NOLINT
  // A copy: a caller that only reads the text takes a std::string_view, not a const
  // std::string&, which would make one without a word.
  operator std::string() const { return str(); }  // NOLINT

  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }
  char operator[](std::size_t i) const noexcept { return data()[i]; }
  char front() const noexcept { return *data(); }
  char back() const noexcept { return data()[size() - 1]; }
  std::size_t find(std::string_view what, std::size_t from = 0) const noexcept {
    return view().find(what, from);
  }
  std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }
  std::size_t rfind(char c, std::size_t from = std::string_view::npos) const noexcept {
    return view().rfind(c, from);
  }
  bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
  bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }
  std::string substr(std::size_t from, std::size_t count = std::string_view::npos) const {
    return std::string(view().substr(from, count));
  }
  int compare(std::string_view other) const noexcept { return view().compare(other); }

  friend bool operator==(const CompactText& a, const CompactText& b) noexcept {
    return a.view() == b.view();
  }
  friend bool operator==(const CompactText& a, std::string_view b) noexcept {
    return a.view() == b;
  }
  friend bool operator==(const CompactText& a, const std::string& b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend bool operator==(const CompactText& a, const char* b) noexcept {
    return a.view() == std::string_view(b);
  }
  friend std::strong_ordering operator<=>(const CompactText& a, const CompactText& b) noexcept {
    return a.view() <=> b.view();
  }
  friend std::strong_ordering operator<=>(const CompactText& a, std::string_view b) noexcept {
    return a.view() <=> b;
  }
  friend std::string operator+(const CompactText& a, std::string_view b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    return joined.append(a.view()).append(b);
  }
  friend std::string operator+(std::string_view a, const CompactText& b) {
    std::string joined;
    joined.reserve(a.size() + b.size());
    return joined.append(a).append(b.view());
  }
  friend std::string operator+(const CompactText& a, const CompactText& b) { return a + b.view(); }
  friend std::string operator+(const CompactText& a, const char* b) {
    return a + std::string_view(b);
  }
  friend std::string operator+(const char* a, const CompactText& b) {
    return std::string_view(a) + b;
  }
  friend std::string operator+(const CompactText& a, const std::string& b) {
    return a + std::string_view(b);
  }
  friend std::string operator+(const std::string& a, const CompactText& b) {
    return std::string_view(a) + b;
  }
  friend std::ostream& operator<<(std::ostream& out, const CompactText& text);

 private:
  // Inline: the bytes, a zero after them, and in the last byte 15 minus the size (so a text
  // of 15 bytes ends in the zero it needs). On the heap: the pointer, the size, and
  // kHeapMark in the last byte.
  static constexpr unsigned char kHeapMark = 0x80;

  bool onHeap() const noexcept {
    return static_cast<unsigned char>(bytes_[kInlineSize]) == kHeapMark;
  }
  const char* heapData() const noexcept {
    const char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  std::size_t heapSize() const noexcept {
    std::uint32_t n;
    std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
    return n;
  }
  void setInline(std::size_t size) noexcept {
    bytes_[size] = '\0';
    bytes_[kInlineSize] = static_cast<char>(kInlineSize - size);
  }
  void init(std::string_view text) {
    if (text.size() <= kInlineSize)
      initInline(text);
    else
      initHeap(text);
  }
  void initInline(std::string_view text) noexcept {
    // memmove: the text may be this object's own bytes (assign from a view of itself).
    if (!text.empty())
      std::memmove(bytes_, text.data(), text.size());
    setInline(text.size());
  }
  void initHeap(std::string_view text);
  CompactText& assignSlow(std::string_view text);
  void release() noexcept;

  char bytes_[16];
};

static_assert(sizeof(CompactText) == 16);

}  // namespace kestrova

template <>
struct std::hash<kestrova::CompactText> {
  std::size_t operator()(const kestrova::CompactText& text) const noexcept {
    return std::hash<std::string_view>{}(text.view());
  }
};

#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Lines of a catalog file that this program does not read (keys a later version or another
// program wrote), kept as the file had them so that a save writes them back unchanged. Each
// line ends in CR LF. Nothing kept costs one pointer: most films have no such lines.
class KeptLines {
 public:
  KeptLines() = default;
  KeptLines(const KeptLines& other)
      : text_(other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr) {}
  KeptLines& operator=(const KeptLines& other) {
    if (this != &other)
      text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
    return *this;
  }
  KeptLines(KeptLines&&) noexcept = default;
  KeptLines& operator=(KeptLines&&) noexcept = default;
  bool operator==(const KeptLines& other) const { return text() == other.text(); }

  bool empty() const { return !text_; }
  std::size_t size() const { return text_ ? text_->size() : 0; }
  // The lines, each with its CR LF.
  std::string_view text() const { return text_ ? std::string_view(*text_) : std::string_view(); }
  // Adds one line (without its line end).
  void append(std::string_view line) {
    if (!text_)
      text_ = std::make_unique<std::string>();
    text_->append(line);
    text_->append("\r\n");
  }
  void clear() { text_.reset(); }

 private:
  std::unique_ptr<std::string> text_;
};

// The sections of a catalog file that this program does not read, and the unknown lines of
// its settings section, with where each stood among the sections it does read, so that a
// save writes them back in place as far as the file's layout allows: the settings section
// always comes first and the films are numbered anew.
struct KeptSections {
  KeptLines leading;   // sections before the settings and every film
  KeptLines settings;  // the settings section's own unknown lines
  struct Block {
    std::size_t afterFilm;  // written after the film of this number (0: before the first)
    KeptLines sections;     // whole sections, header lines included
  };
  std::vector<Block> blocks;  // by afterFilm, in the file's order

  bool empty() const { return leading.empty() && settings.empty() && blocks.empty(); }
  void clear() { *this = {}; }
  // Adds a section line of a section that stands after film `afterFilm`.
  void appendAfterFilm(std::size_t afterFilm, std::string_view line) {
    if (blocks.empty() || blocks.back().afterFilm != afterFilm)
      blocks.push_back({afterFilm, {}});
    blocks.back().sections.append(line);
  }
};

}  // namespace kestrova

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/atomic_file.h"

namespace kestrova {

// A catalog's frames folder, opened once and never through a link: every file in it is
// named relative to the open folder, so a link planted in place of the folder or of a
// frame cannot lead a write, a removal or a read to any other file of the user.
class FramesDir {
 public:
  // The folder beside the catalog; none when it does not exist and `create` is false.
  // Throws StoreError when it is a link or not a folder, or cannot be made or opened.
  static std::optional<FramesDir> open(const std::string& catalogPath, bool create);
  // For readers and clean-ups: none also when a link or anything else is in its place.
  static std::optional<FramesDir> openToRead(const std::string& catalogPath);

  const std::string& path() const { return path_; }
  std::string pathOf(std::string_view name) const { return path_ + "/" + std::string(name); }

  enum class Kind { Missing, Regular, Other };
  // What the name is, a link being a link.
  Kind kindOf(const std::string& name) const;

  // The names of the folder's entries, in no order.
  std::vector<std::string> names() const;

  // The whole of a regular file of at most `limit` bytes, or nothing.
  std::optional<std::string> read(const std::string& name, std::size_t limit) const;

  // Writes the files, each beside and renamed over its name, all or none: a failure before
  // the first rename leaves the old files as they were; one after it removes them all.
  // Throws StoreError. A name that is
  // a link or not a regular file is refused before anything is written. The last file is
  // renamed first, so that until the first one is there a reader sees none of them.
  struct File {
    std::string name;
    std::string_view bytes;
  };
  void writeAll(const std::vector<File>& files) const;

  // Removes the name when it is a regular file (a link is never removed nor followed).
  // The errno of a failure; 0 when it went or was not there.
  int removeRegular(const std::string& name) const;

  // Flushes the folder's names to disk.
  void sync() const;

  int fd() const { return fd_.get(); }

 private:
  FramesDir(std::string path, FileDescriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}

  std::string path_;
  FileDescriptor fd_;
};

}  // namespace kestrova

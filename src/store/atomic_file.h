#pragma once

#include <sys/stat.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrova {

// A file operation that failed. The message is UTF-8 text for the user; it names the
// file and the system's reason.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `bytes` to a new file beside `path`, flushes it to disk, then renames it over
// `path` and flushes the folder. A failure at any step leaves `path` as it was (or absent)
// and removes the partial file; it throws StoreError. An existing file keeps its mode.
// `beforeRename`, when given, gets the new file's descriptor just before it takes the
// place of `path` (a catalog lock takes it over).
// Writes all of `bytes` to `fd`, again after an interruption; false on a failed write.
bool writeAll(int fd, std::string_view bytes);

void writeFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<void(int)>& beforeRename = {});

// Reads the whole file; throws StoreError when it exists but cannot be read. Refuses
// anything but a regular file (a folder, a FIFO, a device).
std::string readWholeFile(const std::string& path);

// A file descriptor that closes itself.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release();

 private:
  int fd_;
};

// Opens `path` to read, without waiting for a writer should it be a FIFO, and fills `st`
// with its status. A missing file gives a descriptor that is not valid; any other failure
// throws StoreError naming the file.
FileDescriptor openToRead(const std::string& path, struct stat& st);

// Hands the file's bytes to `take` piece by piece until the end or until `take` says
// false; throws StoreError naming `path` when a read fails.
void readPieces(int fd, const std::string& path, const std::function<bool(std::string_view)>& take);

bool fileExists(const std::string& path);

// "«path»: reason" in the user's words, for StoreError messages.
std::string fileErrorMessage(const std::string& what, const std::string& path, int errnoValue);

}  // namespace kestrova

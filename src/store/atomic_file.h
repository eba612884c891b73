#pragma once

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
void writeFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<void(int)>& beforeRename = {});

// Reads the whole file; throws StoreError when it exists but cannot be read. Refuses
// anything but a regular file (a folder, a FIFO, a device).
std::string readWholeFile(const std::string& path);

bool fileExists(const std::string& path);

// "«path»: reason" in the user's words, for StoreError messages.
std::string fileErrorMessage(const std::string& what, const std::string& path, int errnoValue);

}  // namespace kestrova

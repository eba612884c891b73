#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::test {

// Something that saves versions of one file, and tells which whole version a file holds.
// The fault tests run the same faults against every subject.
class SaveSubject {
 public:
  virtual ~SaveSubject() = default;
  // The file name the subject saves to inside the test folder.
  virtual std::string fileName() const = 0;
  // Saves version `version` to `path`; throws StoreError when the save fails.
  virtual void save(const std::string& path, int version) = 0;
  // The version a file holds, or nullopt when it holds no whole version: missing, cut
  // short, damaged or a mixture of two versions.
  virtual std::optional<int> load(const std::string& path) = 0;
  // Bytes of the largest file one save writes, to place file-size limits inside it.
  virtual std::size_t largestWrite() const = 0;
  // Paths besides `path` that a save may create and must not leave behind as garbage,
  // e.g. a staging file.
  virtual std::vector<std::string> companionPaths(const std::string& path) const {
    (void)path;
    return {};
  }
};

struct SubjectKind {
  std::string name;
  std::function<std::unique_ptr<SaveSubject>()> make;
};

// writeFileAtomically with a versioned payload of a quarter megabyte.
std::unique_ptr<SaveSubject> makeAtomicFileSubject();

}  // namespace kestrova::test

#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova::test {

// Something that saves versions of a file, and tells which whole version a file holds.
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
  // Every file a save of `path` writes, `path` first; each must always hold a whole version.
  virtual std::vector<std::string> writtenPaths(const std::string& path) const { return {path}; }
  // Paths a save does not write but that belong to the file (a staging file): whatever
  // stands there must stay.
  virtual std::vector<std::string> companionPaths(const std::string& path) const {
    (void)path;
    return {};
  }
};

struct SubjectKind {
  std::string name;
  std::function<std::unique_ptr<SaveSubject>()> make;
};
inline void PrintTo(const SubjectKind& kind, std::ostream* os) {
  *os << kind.name;
}

// writeFileAtomically with a versioned payload of a quarter megabyte.
std::unique_ptr<SaveSubject> makeAtomicFileSubject();
// CatalogStore::SaveData of a catalog of four hundred films to a ".pkb" path, or
// to an ".ini" path (which writes the text and the ".pkb" beside it).
std::unique_ptr<SaveSubject> makeCatalogSubject(const std::string& fileName);

}  // namespace kestrova::test

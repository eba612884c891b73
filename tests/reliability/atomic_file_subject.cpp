#include <cstdio>
#include <random>
#include <string>

#include "save_subjects.h"
#include "store/atomic_file.h"

namespace kestrova::test {
namespace {

// "KESTROVA v=<n> len=<k>\n", k bytes of noise stamped with n every 4 KiB, "\nEND v=<n>\n".
// Building a version is a copy and a few stamps, so the saves, not the test, take the time.
class AtomicFileSubject : public SaveSubject {
 public:
  AtomicFileSubject() : noise_(kPayload, '\0') {
    std::mt19937 random(1);
    for (char& c : noise_)
      c = static_cast<char>('a' + random() % 26);
  }

  std::string fileName() const override { return "data.bin"; }

  void save(const std::string& path, int version) override {
    writeFileAtomically(path, content(version));
  }

  std::optional<int> load(const std::string& path) override {
    if (!fileExists(path))
      return std::nullopt;
    const std::string bytes = readWholeFile(path);
    int version = 0;
    std::size_t length = 0;
    if (std::sscanf(bytes.c_str(), "KESTROVA v=%d len=%zu\n", &version, &length) != 2) {
      return std::nullopt;
    }
    if (bytes != content(version))
      return std::nullopt;
    return version;
  }

  std::size_t largestWrite() const override { return content(0).size(); }

 private:
  static constexpr std::size_t kPayload = 256 << 10;

  std::string content(int version) const {
    const std::string stamp = std::to_string(version) + "|";
    std::string payload = noise_;
    for (std::size_t at = 0; at + stamp.size() <= payload.size(); at += 4096) {
      payload.replace(at, stamp.size(), stamp);
    }
    return "KESTROVA v=" + std::to_string(version) + " len=" + std::to_string(kPayload) + "\n" +
           payload + "\nEND v=" + std::to_string(version) + "\n";
  }

  std::string noise_;
};

}  // namespace

std::unique_ptr<SaveSubject> makeAtomicFileSubject() {
  return std::make_unique<AtomicFileSubject>();
}

}  // namespace kestrova::test

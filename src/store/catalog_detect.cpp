#include "store/catalog_detect.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

#include "catalog/upper_case_rus.h"
#include "store/catalog_keys.h"
#include "store/catalog_paths.h"

namespace kestrova {
namespace {

constexpr std::size_t kTextLooked = std::size_t{16} << 20;
constexpr std::size_t kLineKept = 4096;  // keys and section names are far shorter

bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

bool plainNumber(std::string_view name) {
  if (name.empty() || name.size() > 9 || (name[0] == '0' && name.size() > 1))
    return false;
  for (char c : name) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

// Reads the text line by line, by the reader's rules, until it meets a catalog key.
class TextScanner {
 public:
  enum class State { Looking, Found, Ended };

  // Takes the next piece of text; false once there is no need for more.
  bool feed(std::string_view piece) {
    for (char c : piece) {
      if (state_ != State::Looking)
        return false;
      if (++seen_ > kTextLooked) {
        state_ = State::Ended;
        return false;
      }
      if (c == '\0') {  // the text ends at its first zero byte
        endLine();
        state_ = State::Ended;
        return false;
      }
      if (c == '\r' || c == '\n') {
        endLine();
      } else if (line_.size() < kLineKept) {
        line_ += c;
      }
    }
    return state_ == State::Looking;
  }
  bool found() {
    if (state_ == State::Looking)
      endLine();
    return state_ == State::Found;
  }

 private:
  void endLine() {
    const std::string_view line = trimmed(line_);
    if (!line.empty() && line.front() != ';') {
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        const std::string name = UpperCaseRus(trimmed(line.substr(1, line.size() - 2)));
        if (name == UpperCaseRus(catalogKeys().settingsSection))
          state_ = State::Found;
        film_ = plainNumber(name);
      } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
        const std::string key = UpperCaseRus(trimmed(line.substr(0, eq)));
        if (film_ && key == catalogKeys().titleFolded)
          state_ = State::Found;
      }
    }
    line_.clear();
  }

  State state_ = State::Looking;
  std::size_t seen_ = 0;
  std::string line_;
  bool film_ = false;
};

// Hands the bytes of a file to `take` piece by piece until the end or until `take` says false.
using PieceSource = std::function<void(const std::function<bool(std::string_view)>&)>;

PieceSource piecesOf(int fd, const std::string& path) {
  return [fd, &path](const std::function<bool(std::string_view)>& take) {
    readPieces(fd, path, take);
  };
}

PieceSource piecesOf(std::string_view bytes) {
  return [bytes](const std::function<bool(std::string_view)>& take) { take(bytes); };
}

bool packedTextIsCatalog(const PieceSource& pieces, const std::string& path) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK)
    throw StoreError("Не удалось начать распаковку файла «" + path + "»");
  TextScanner scanner;
  bool streamGoesOn = true;
  pieces([&](std::string_view piece) {
    while (!piece.empty() && streamGoesOn) {
      // zlib counts in uInt: a piece from memory may be larger.
      const auto chunk = static_cast<uInt>(std::min<std::size_t>(piece.size(), 1u << 30));
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
      z.avail_in = chunk;
      while (z.avail_in > 0 && streamGoesOn) {
        char out[65536];
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof out - z.avail_out;
        if (!scanner.feed(std::string_view(out, produced)))
          streamGoesOn = false;
        if (rc != Z_OK)  // the end of the stream, or damage: what came out is all there is
          streamGoesOn = false;
      }
      piece.remove_prefix(chunk - z.avail_in);
    }
    return streamGoesOn;
  });
  inflateEnd(&z);
  return scanner.found();
}

bool plainTextIsCatalog(const PieceSource& pieces) {
  TextScanner scanner;
  pieces([&](std::string_view piece) { return scanner.feed(piece); });
  return scanner.found();
}

// The two bytes that open every zlib stream: deflate with a window of at most 32 KiB, and a
// check that makes them a multiple of 31. A text that happens to begin so ("x^", "H…") is
// still read as text when its stream holds no catalog.
bool fileBeginsLikeZlib(int fd) {
  char head[2];
  if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head))
    return false;
  return beginsLikeZlib(std::string_view(head, sizeof head));
}

bool rewound(int fd) {
  return ::lseek(fd, 0, SEEK_SET) == 0;
}

// Whether the file at `fd`, of any name but ".pkb", is a compressed catalog: a backup
// (films.pkb.bak), a copy renamed by hand (other.dat).
bool packedWhateverTheName(int fd, const std::string& path) {
  return fileBeginsLikeZlib(fd) && rewound(fd) && packedTextIsCatalog(piecesOf(fd, path), path);
}

}  // namespace

std::string notCatalogMessage(const std::string& path) {
  return "Файл «" + path + "» не является файлом каталога";
}

CatalogKind classifyCatalogFile(const std::string& path) {
  struct stat st {};
  const FileDescriptor fd = openToRead(path, st);
  if (!fd.valid())
    return CatalogKind::Missing;
  return classifyOpenFile(fd.get(), st, path);
}

CatalogKind classifyOpenFile(int fd, const struct stat& st, const std::string& path, bool* packed) {
  if (packed)
    *packed = false;
  if (!S_ISREG(st.st_mode))
    return CatalogKind::NotRegular;
  if (st.st_size == 0)
    return CatalogKind::Empty;
  bool catalog = false;
  // A ".pkb" is always taken as compressed: a plain text under that name is no catalog.
  if (hasExtension(path, "pkb")) {
    catalog = packedTextIsCatalog(piecesOf(fd, path), path);
    if (packed)
      *packed = true;
  } else if (packedWhateverTheName(fd, path)) {
    catalog = true;
    if (packed)
      *packed = true;
  } else {
    catalog = rewound(fd) && plainTextIsCatalog(piecesOf(fd, path));
  }
  return catalog ? CatalogKind::Catalog : CatalogKind::NotCatalog;
}

bool holdsCatalogContent(const std::string& path) {
  struct stat st {};
  const FileDescriptor fd = openToRead(path, st);
  if (!fd.valid() || !S_ISREG(st.st_mode) || st.st_size == 0)
    return false;
  return packedWhateverTheName(fd.get(), path) ||
         (rewound(fd.get()) && plainTextIsCatalog(piecesOf(fd.get(), path)));
}

bool isPackedCatalog(const std::string& path) {
  if (hasExtension(path, "pkb"))
    return true;
  struct stat st {};
  const FileDescriptor fd = openToRead(path, st);
  return fd.valid() && S_ISREG(st.st_mode) && packedWhateverTheName(fd.get(), path);
}

CatalogKind classifyCatalogBytes(std::string_view bytes, const std::string& path, bool* packed) {
  if (packed)
    *packed = false;
  if (bytes.empty())
    return CatalogKind::Empty;
  if (hasExtension(path, "pkb")) {
    if (packed)
      *packed = true;
    return packedTextIsCatalog(piecesOf(bytes), path) ? CatalogKind::Catalog
                                                      : CatalogKind::NotCatalog;
  }
  if (beginsLikeZlib(bytes) && packedTextIsCatalog(piecesOf(bytes), path)) {
    if (packed)
      *packed = true;
    return CatalogKind::Catalog;
  }
  return plainTextIsCatalog(piecesOf(bytes)) ? CatalogKind::Catalog : CatalogKind::NotCatalog;
}

bool beginsLikeZlib(std::string_view bytes) {
  if (bytes.size() < 2)
    return false;
  const unsigned first = static_cast<unsigned char>(bytes[0]);
  const unsigned second = static_cast<unsigned char>(bytes[1]);
  return (first & 0x0F) == 8 && (first >> 4) <= 7 && (first * 256 + second) % 31 == 0;
}

}  // namespace kestrova

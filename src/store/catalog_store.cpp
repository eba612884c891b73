#include "store/catalog_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <new>

#include <libdeflate.h>

#include "catalog/upper_case_rus.h"
#include "store/catalog_detect.h"
#include "store/catalog_keys.h"
#include "store/catalog_paths.h"
#include "store/catalog_text.h"
#include "store/ini_file.h"

namespace kestrova {
namespace {

constexpr std::size_t kMaxTextSize = UINT32_MAX;

std::string absolutePath(const std::string& path) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute.lexically_normal().string();
}

void syncFolder(const std::string& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

// Keeps the file at `path` under the first free name of path.bak, path.bak.1, … and
// gives that name. A hard link costs nothing and needs no right to read the file; where
// the file system has none, the bytes are copied.
std::string keepBackup(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    std::string name = path + ".bak";
    if (i > 0) {
      name += '.';
      name += std::to_string(i);
    }
    // Through a link, the backup is of the file it names: the save replaces that file.
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      syncFolder(name);
      return name;
    }
    const int err = errno;
    if (err == EEXIST)
      continue;
    if (err != EPERM && err != EXDEV && err != EMLINK && err != ENOTSUP && err != ENOSYS) {
      throw StoreError(
          fileErrorMessage("Не удалось сохранить копию повреждённого файла", path, err) +
          "; каталог не сохранён, чтобы не потерять этот файл");
    }
    if (fileExists(name))
      continue;
    writeFileAtomically(name, readWholeFile(path));
    return name;
  }
  throw StoreError("Не удалось сохранить копию повреждённого файла «" + path +
                   "»: заняты все имена от .bak до .bak.999; каталог не сохранён");
}

// Reads from `fd` to the end of the file into `bytes`; `size` is what the file's status
// said, one byte more tells that it has not grown since.
void readToEnd(int fd, const std::string& path, std::size_t size, TextBuffer& bytes) {
  bytes.resize(size + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size())
      bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      throw StoreError(fileErrorMessage("Не удалось прочитать файл", path, errno));
    }
    if (n == 0)
      break;
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
}

// A digest of a file's bytes: its CRC-32 and Adler-32 side by side, by libdeflate, which
// makes them several times as fast as zlib. A file whose size and digest agree with the
// ones remembered holds the same bytes.
std::uint64_t digestOf(std::string_view bytes) {
  const std::uint32_t crc = libdeflate_crc32(0, bytes.data(), bytes.size());
  const std::uint32_t adler = libdeflate_adler32(1, bytes.data(), bytes.size());
  return (static_cast<std::uint64_t>(crc) << 32) | adler;
}

long long nanoseconds(const timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

CatalogVersion versionOf(const struct stat& st, std::string_view bytes) {
  return {true,
          st.st_dev,
          st.st_ino,
          static_cast<long long>(st.st_size),
          nanoseconds(st.st_mtim),
          digestOf(bytes)};
}

void markPartial(LoadResult& result, std::string problem) {
  if (result.partial)
    return;  // the first fault is the one that cost films
  result.partial = true;
  result.problem = std::move(problem);
}

}  // namespace

void CatalogStore::setInflateLimit(std::size_t bytes) {
  inflateLimit_ = std::min(bytes, kMaxTextSize);
}

bool CatalogStore::wroteTwin(const std::string& packed) const {
  const auto it = writtenTwins_.find(absolutePath(packed));
  FileState state{};
  return it != writtenTwins_.end() && stateOf(packed, state) && state == it->second;
}

void CatalogStore::keepBeforeNextSave(const std::string& path) {
  FileId id{};
  if (identify(path, id))
    damaged_.insert(id);
}

bool CatalogStore::identify(const std::string& path, FileId& id) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

bool CatalogStore::stateOf(const std::string& path, FileState& state) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  state = {{st.st_dev, st.st_ino}, st.st_size, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  return true;
}

LoadResult CatalogStore::LoadData(const std::string& path, Catalog& catalog, Options& options) {
  // A ".pkb" that is missing, or empty (a catalog being made), is a new catalog, unless a
  // staging file left by an interrupted load or save stands in for it. That file is plain
  // text; it stays until a save has written the ".pkb" again.
  std::string readPath = path;
  bool staging = false;
  if (hasExtension(path, "pkb")) {
    struct stat st {};
    const bool packedThere = ::stat(path.c_str(), &st) == 0;
    if ((!packedThere || (S_ISREG(st.st_mode) && st.st_size == 0)) && fileExists(path + ".tmp")) {
      readPath = path + ".tmp";
      staging = true;
    }
  }
  LoadResult result;
  // A file that is no catalog is refused before the tree is touched: whatever the user
  // had open stays, and the file never becomes a catalog to be saved over.
  ReadFile file;
  try {
    file = readFile(readPath);
  } catch (const StoreError&) {
    catalog.tree().clear();
    keepAsDamaged(readPath);
    throw;
  } catch (const std::bad_alloc&) {
    // Not even the file fits in memory: an empty catalog read in part, the file kept.
    catalog.tree().clear();
    catalog.markSaved();
    keepAsDamaged(readPath);
    result.found = true;
    markPartial(result, "не хватило памяти, чтобы прочитать каталог целиком");
    return result;
  }
  if (file.kind == CatalogKind::NotCatalog)
    throw NotCatalogError(notCatalogMessage(readPath));

  catalog.tree().clear();
  catalog.markSaved();
  if (file.kind != CatalogKind::Missing)
    result.version = versionOf(file.status, file.bytes.view());
  if (!staging)
    known_[absolutePath(path)] = {result.version, file.packed};
  if (file.kind == CatalogKind::Missing)
    return result;
  // An empty file is a new catalog (one being made by another writer, or by the user): it
  // has no settings to turn the options off with. A ".pkb" without a stream is no file yet.
  if (file.kind == CatalogKind::Empty) {
    result.found = !hasExtension(path, "pkb") || staging;
    return result;
  }
  if (staging) {
    FileState state{};
    if (stateOf(readPath, state))
      staleStaging_[absolutePath(path)] = state;
    result.staging = true;
  }
  result.found = true;
  try {
    readCatalog(readPath, std::move(file), catalog, options, result);
  } catch (const StoreError&) {
    // A refused file leaves no part of itself in the tree.
    catalog.tree().clear();
    keepAsDamaged(readPath);
    throw;
  } catch (const std::exception& e) {
    // Out of memory (or any other failure) half-way: what was filed stays and is shown as
    // a catalog read in part, and the file is kept before anything replaces it.
    const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
    markPartial(result, memory ? "не хватило памяти, чтобы прочитать каталог целиком"
                               : std::string("чтение каталога прервано: ") + e.what());
    keepAsDamaged(readPath);
  }
  // Whatever was read is the catalog as the file has it: nothing unsaved yet.
  catalog.markSaved();
  return result;
}

void CatalogStore::readCatalog(const std::string& readPath, ReadFile file, Catalog& catalog,
                               Options& options, LoadResult& result) {
  TextBuffer text;
  if (file.packed) {
    UnpackResult unpacked = UnpackText(file.bytes.view(), inflateLimit_);
    file.bytes = TextBuffer();
    if (!unpacked.complete) {
      markPartial(result, std::move(unpacked.problem));
      keepAsDamaged(readPath);
    }
    text = std::move(unpacked.text);
  } else {
    text = std::move(file.bytes);
  }
  const bool emptyFile = text.empty();
  const CatalogTextSummary read = readCatalogText(text, catalog, options, [&](std::string problem) {
    markPartial(result, std::move(problem));
    keepAsDamaged(readPath);
  });
  if (!read.settings && read.films == 0 && !emptyFile && !result.partial) {
    markPartial(result, "в файле нет ни настроек, ни фильмов каталога; возможно, это не каталог");
    keepAsDamaged(readPath);
  }
}

void CatalogStore::keepAsDamaged(const std::string& path) {
  FileId id{};
  if (identify(path, id))
    damaged_.insert(id);
}

// Opens the file once and reads it whole, unless it is too large to be a catalog: then only
// as much of it as tells what it is.
CatalogStore::ReadFile CatalogStore::readFile(const std::string& path) {
  ReadFile file;
  const FileDescriptor fd = openToRead(path, file.status);
  if (!fd.valid())
    return file;
  const struct stat& st = file.status;
  if (!S_ISREG(st.st_mode)) {
    const char* const what = "Не удалось прочитать файл";
    if (S_ISDIR(st.st_mode))
      throw StoreError(fileErrorMessage(what, path, EISDIR));
    throw StoreError(what + std::string(" «") + path + "»: это не обычный файл");
  }
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > inflateLimit_) {
    file.kind = classifyOpenFile(fd.get(), st, path, &file.packed);
    if (file.kind == CatalogKind::NotCatalog)
      return file;
    // A packed catalog is never much larger than its text, so a ".pkb" beyond the bound of
    // its stream is refused as well, before it is read into memory.
    if (!file.packed || size > packedSizeBound(inflateLimit_)) {
      throw StoreError("Файл «" + path + "» больше " + std::to_string(inflateLimit_ >> 20) +
                       " МиБ: это не каталог, чтение прервано");
    }
    if (::lseek(fd.get(), 0, SEEK_SET) != 0)
      throw StoreError(fileErrorMessage("Не удалось прочитать файл", path, errno));
  }
  readToEnd(fd.get(), path, static_cast<std::size_t>(size), file.bytes);
  if (size <= inflateLimit_)
    file.kind = classifyCatalogBytes(file.bytes.view(), path, &file.packed);
  return file;
}

void CatalogStore::replaceFile(const std::string& path, std::string_view bytes, SaveResult& result,
                               CatalogLock* lock) {
  FileId id{};
  const bool damaged = identify(path, id) && damaged_.contains(id);
  if (damaged)
    result.backups.push_back(keepBackup(path));
  std::function<void(int)> beforeRename;
  if (lock && lock->locked())
    beforeRename = [lock](int fd) { lock->lockReplacement(fd); };
  writeFileAtomically(path, bytes, beforeRename);
  if (damaged)
    damaged_.erase(id);
  result.written.push_back(path);
}

void CatalogStore::forgetStaging(const std::string& packedPath, SaveResult& result) {
  const auto it = staleStaging_.find(absolutePath(packedPath));
  if (it == staleStaging_.end())
    return;
  const std::string staging = packedPath + ".tmp";
  FileState state{};
  // Only the very file that was read goes; one put there since is left alone.
  if (stateOf(staging, state) && state == it->second)
    removeFile(staging, result);
  staleStaging_.erase(it);
}

void CatalogStore::removeFile(const std::string& path, SaveResult& result) {
  FileId id{};
  if (!identify(path, id))
    return;
  if (damaged_.contains(id)) {
    result.backups.push_back(keepBackup(path));
    damaged_.erase(id);
  }
  if (::unlink(path.c_str()) == 0) {
    syncFolder(path);
  } else {
    result.warnings.push_back(
        fileErrorMessage("Не удалось удалить промежуточный файл", path, errno));
  }
}

namespace {

void refuseUnlessCatalog(const std::string& path) {
  if (classifyCatalogFile(path) == CatalogKind::NotCatalog)
    throw NotCatalogError(notCatalogMessage(path) + "; он не заменён");
}

}  // namespace

bool unchangedSince(const std::string& path, const CatalogVersion& version) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return !version.exists && errno == ENOENT;
  if (!version.exists || !S_ISREG(st.st_mode) || st.st_size != version.size)
    return false;
  if (st.st_dev == version.device && st.st_ino == version.inode &&
      nanoseconds(st.st_mtim) == version.modifiedNs) {
    return true;
  }
  // Written again, copied or touched: only the bytes tell whether it changed.
  try {
    const std::string bytes = readWholeFile(path);
    return static_cast<long long>(bytes.size()) == version.size &&
           digestOf(bytes) == version.digest;
  } catch (const StoreError&) {
    return false;
  }
}

bool CatalogStore::isKnownFile(const std::string& path, bool& packed) const {
  const auto it = known_.find(absolutePath(path));
  if (it == known_.end() || !unchangedSince(path, it->second.version))
    return false;
  packed = it->second.packed;
  return true;
}

void CatalogStore::remember(const std::string& path, std::string_view bytes, bool packed) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    known_[absolutePath(path)] = {versionOf(st, bytes), packed};
  else
    known_.erase(absolutePath(path));
}

// Whether the ".pkb" beside a plain-text catalog holds that very catalog (as the last save
// left them both) rather than another one. The text is read again only when it is not the
// one this store last read or wrote.
bool CatalogStore::holdsSameText(const std::string& packed, const std::string& textPath,
                                 bool textKnown) const {
  try {
    const UnpackResult unpacked = UnpackText(readWholeFile(packed));
    if (!unpacked.complete)
      return false;
    if (textKnown) {
      const CatalogVersion& text = known_.at(absolutePath(textPath)).version;
      return text.exists && static_cast<long long>(unpacked.text.size()) == text.size &&
             digestOf(unpacked.text.view()) == text.digest;
    }
    return fileExists(textPath) && unpacked.text.view() == readWholeFile(textPath);
  } catch (const StoreError&) {
    return false;
  }
}

SaveResult CatalogStore::SaveData(const std::string& path, const Catalog& catalog,
                                  const Options& options, CatalogLock* lock) {
  SaveResult result;
  const bool staged = hasExtension(path, "tmp");
  // The file there is still the one last read or written: a catalog, or no file.
  bool knownPacked = false;
  const bool known = isKnownFile(path, knownPacked);
  // A compressed catalog of another name (a backup opened to be saved) stays compressed
  // in its own file, with no ".pkb" beside it.
  const bool packedOnly =
      hasExtension(path, "pkb") || (!staged && (known ? knownPacked : isPackedCatalog(path)));
  const std::string packed = packedOnly ? path : PkbFileName(path);

  // Only catalogs are saved over: a film or a picture that happens to bear the name stays.
  if (!known)
    refuseUnlessCatalog(path);
  // The ".pkb" written beside a text may be another catalog (a convert to a new name, a
  // text edited by hand since): it is kept before it is replaced.
  if (packed != path && !wroteTwin(packed)) {
    const CatalogKind twin = classifyCatalogFile(packed);
    if (twin == CatalogKind::NotCatalog)
      throw NotCatalogError(notCatalogMessage(packed) + "; он не заменён");
    if (!packedOnly && !staged && twin == CatalogKind::Catalog &&
        !holdsSameText(packed, path, known)) {
      keepAsDamaged(packed);
    }
  }

  if (!packedOnly && !staged) {
    const std::string text = CatalogText(catalog.tree(), options);
    replaceFile(path, text, result, lock);
    remember(path, text, false);
    replaceFile(packed, PackText(text), result, nullptr);
    FileState state{};
    if (stateOf(packed, state))
      writtenTwins_[absolutePath(packed)] = state;
  } else {
    // Only the compressed file is wanted: the text goes into the compressor piece by
    // piece and is never held whole.
    Deflater deflater;
    WriteCatalogText(catalog.tree(), options,
                     [&deflater](std::string_view piece) { deflater.add(piece); });
    const std::string bytes = deflater.finish();
    replaceFile(packed, bytes, result, packedOnly ? lock : nullptr);
    remember(packed, bytes, true);
  }
  forgetStaging(packed, result);
  // A ".tmp" path only carries the text on its way into the ".pkb".
  if (staged) {
    removeFile(path, result);
    known_.erase(absolutePath(path));
  }
  catalog.markSaved();
  return result;
}

}  // namespace kestrova

#include "store/catalog_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "catalog/upper_case_rus.h"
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

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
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

TextBuffer CatalogStore::readCatalogText(const std::string& path, LoadResult& result) {
  // A file that exists but will not read is remembered like a damaged one: should the
  // caller save the (empty) catalog over it, the file is kept first.
  FileId id{};
  const bool regular = identify(path, id);
  try {
    struct stat st {};
    const bool packed = hasExtension(path, "pkb");
    // A packed catalog is never much larger than its text, so a ".pkb" beyond the bound of
    // its stream is refused as well, before it is read into memory.
    const std::uintmax_t largest = packed ? packedSizeBound(inflateLimit_) : inflateLimit_;
    if (::stat(path.c_str(), &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > largest) {
      throw StoreError("Файл «" + path + "» больше " + std::to_string(inflateLimit_ >> 20) +
                       " МиБ: это не каталог, чтение прервано");
    }
    std::string bytes = readWholeFile(path);
    if (!packed)
      return TextBuffer(bytes);
    UnpackResult unpacked = UnpackText(bytes, inflateLimit_);
    if (!unpacked.complete) {
      markPartial(result, std::move(unpacked.problem));
      if (regular)
        damaged_.insert(id);
    }
    return std::move(unpacked.text);
  } catch (const StoreError&) {
    if (regular)
      damaged_.insert(id);
    throw;
  }
}

LoadResult CatalogStore::LoadData(const std::string& path, Catalog& catalog, Options& options) {
  catalog.tree().clear();
  catalog.markSaved();
  LoadResult result;
  TextBuffer text;
  std::string readPath = path;
  if (hasExtension(path, "pkb") && !fileExists(path)) {
    // A staging file left by an interrupted load or save stands in for the catalog. It
    // is plain text; it stays until a save has written the ".pkb" again.
    readPath = path + ".tmp";
    if (!fileExists(readPath))
      return result;
    FileState state{};
    if (stateOf(readPath, state))
      staleStaging_[absolutePath(path)] = state;
    result.staging = true;
    text = readCatalogText(readPath, result);
  } else {
    if (!fileExists(path))
      return result;
    text = readCatalogText(path, result);
  }
  result.found = true;
  const bool emptyFile = text.empty();

  const IniFile ini(std::move(text));
  if (ini.hasTextAfterZeroByte()) {
    markPartial(result,
                "текст каталога обрывается на нулевом байте; всё, что после него, не прочитано");
    FileId id{};
    if (identify(readPath, id))
      damaged_.insert(id);
  }

  const CatalogKeys& keys = catalogKeys();
  const int settings = ini.findSection(keys.settingsSection);
  for (const auto& o : keys.options) {
    const bool yes = ini.valueOf(settings, UpperCaseRus(o.key)) == keys.yes;
    // Loading may turn sorting on, never off.
    if (o.option == &Options::SortCB) {
      if (yes)
        options.SortCB = true;
    } else {
      options.*o.option = yes;
    }
  }

  AviInfoData& current = catalog.CurrentData;
  char name[24];
  std::size_t films = 0;
  for (unsigned long k = 1;; ++k) {
    const auto [end, ec] = std::to_chars(name, name + sizeof name, k);
    const int section =
        ini.findSection(std::string_view(name, static_cast<std::size_t>(end - name)));
    if (ini.valueOf(section, keys.titleFolded).empty())
      break;
    for (const auto& f : keys.film)
      current.*f.field = ini.valueOf(section, f.foldedKey);
    catalog.AddToData(current);
    ++films;
  }

  if (settings < 0 && films == 0 && !emptyFile && !result.partial) {
    markPartial(result, "в файле нет ни настроек, ни фильмов каталога; возможно, это не каталог");
    FileId id{};
    if (identify(readPath, id))
      damaged_.insert(id);
  }
  catalog.markSaved();
  return result;
}

void CatalogStore::replaceFile(const std::string& path, std::string_view bytes,
                               SaveResult& result) {
  FileId id{};
  const bool damaged = identify(path, id) && damaged_.contains(id);
  if (damaged)
    result.backups.push_back(keepBackup(path));
  writeFileAtomically(path, bytes);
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

SaveResult CatalogStore::SaveData(const std::string& path, const Catalog& catalog,
                                  const Options& options) {
  SaveResult result;
  const bool packedOnly = hasExtension(path, "pkb");
  const bool staged = hasExtension(path, "tmp");
  const std::string packed = packedOnly ? path : PkbFileName(path);

  if (!packedOnly && !staged) {
    const std::string text = CatalogText(catalog.tree(), options);
    replaceFile(path, text, result);
    replaceFile(packed, PackText(text), result);
  } else {
    // Only the compressed file is wanted: the text goes into the compressor piece by
    // piece and is never held whole.
    Deflater deflater;
    WriteCatalogText(catalog.tree(), options,
                     [&deflater](std::string_view piece) { deflater.add(piece); });
    replaceFile(packed, deflater.finish(), result);
  }
  forgetStaging(packed, result);
  // A ".tmp" path only carries the text on its way into the ".pkb".
  if (staged)
    removeFile(path, result);
  catalog.markSaved();
  return result;
}

}  // namespace kestrova

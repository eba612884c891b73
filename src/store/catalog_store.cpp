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

#include "catalog/upper_case_rus.h"
#include "store/catalog_detect.h"
#include "store/catalog_keys.h"
#include "store/catalog_paths.h"
#include "store/catalog_text.h"
#include "store/ini_file.h"

namespace kestrova {
namespace {

constexpr std::size_t kMaxTextSize = UINT32_MAX;

// What one film costs in the tree beside its longer texts: its node, its record and the
// record's fourteen strings.
constexpr std::size_t kFilmCost = sizeof(Node) + sizeof(el) + 64;
constexpr std::size_t kTreeBudgetFactor = 3;
constexpr std::size_t kMinimumTreeBudget = std::size_t{16} << 20;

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

TextBuffer CatalogStore::readCatalogText(const std::string& path, LoadResult& result) {
  // A file that exists but will not read is remembered like a damaged one: should the
  // caller save the (empty) catalog over it, the file is kept first.
  FileId id{};
  const bool regular = identify(path, id);
  try {
    struct stat st {};
    const bool packed = isPackedCatalog(path);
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
  // A file that is no catalog is refused before the tree is touched: whatever the user
  // had open stays, and the file never becomes a catalog to be saved over.
  CatalogKind kind = CatalogKind::Missing;
  try {
    kind = classifyCatalogFile(readPath);
  } catch (const StoreError&) {
    catalog.tree().clear();
    FileId id{};
    if (identify(readPath, id))
      damaged_.insert(id);
    throw;
  }
  if (kind == CatalogKind::NotCatalog)
    throw NotCatalogError(notCatalogMessage(readPath));

  catalog.tree().clear();
  catalog.markSaved();
  LoadResult result;
  if (kind == CatalogKind::Missing)
    return result;
  // An empty file is a new catalog (one being made by another writer, or by the user): it
  // has no settings to turn the options off with. A ".pkb" without a stream is no file yet.
  if (kind == CatalogKind::Empty) {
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
    readCatalog(readPath, catalog, options, result);
  } catch (const StoreError&) {
    // A refused file leaves no part of itself in the tree.
    catalog.tree().clear();
    FileId id{};
    if (identify(readPath, id))
      damaged_.insert(id);
    throw;
  } catch (const std::exception& e) {
    // Out of memory (or any other failure) half-way: what was filed stays and is shown as
    // a catalog read in part, and the file is kept before anything replaces it.
    const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
    markPartial(result, memory ? "не хватило памяти, чтобы прочитать каталог целиком"
                               : std::string("чтение каталога прервано: ") + e.what());
    FileId id{};
    if (identify(readPath, id))
      damaged_.insert(id);
  }
  // Whatever was read is the catalog as the file has it: nothing unsaved yet.
  catalog.markSaved();
  return result;
}

void CatalogStore::readCatalog(const std::string& readPath, Catalog& catalog, Options& options,
                               LoadResult& result) {
  TextBuffer text = readCatalogText(readPath, result);
  const bool emptyFile = text.empty();

  IniFile ini(std::move(text));
  auto keepAsDamaged = [&] {
    FileId id{};
    if (identify(readPath, id))
      damaged_.insert(id);
  };
  if (ini.hasTextAfterZeroByte()) {
    markPartial(result,
                "текст каталога обрывается на нулевом байте; всё, что после него, не прочитано");
    keepAsDamaged();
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

  std::array<std::string_view, std::tuple_size_v<decltype(keys.film)>> filmKeys;
  for (std::size_t i = 0; i < filmKeys.size(); ++i)
    filmKeys[i] = keys.film[i].foldedKey;
  std::array<std::string_view, filmKeys.size()> values;
  char name[24];
  std::size_t films = 0;
  // The tree a text builds is held to a small multiple of the text: a text of millions of
  // one-letter films would otherwise take gigabytes before the memory ran out.
  const std::size_t treeBudget = kTreeBudgetFactor * ini.textSize() + kMinimumTreeBudget;
  std::size_t treeCost = 0;
  Node* lastFilm = nullptr;
  std::string lastDiscName;
  unsigned long k = 1;
  int section = -1;
  for (;; ++k) {
    const auto [end, ec] = std::to_chars(name, name + sizeof name, k);
    section = ini.findSection(std::string_view(name, static_cast<std::size_t>(end - name)));
    values.fill({});
    ini.valuesOf(section, filmKeys, values);
    if (values[keys.titleIndex].empty())
      break;
    treeCost += kFilmCost;
    auto record = std::make_unique<el>();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i].size() > kLongestFilmText) {
        values[i] = values[i].substr(0, kLongestFilmText);
        markPartial(result, "текст фильма в разделе [" + std::to_string(k) + "] длиннее " +
                                std::to_string(kLongestFilmText >> 20) +
                                " МиБ; он обрезан, остальное не прочитано");
        keepAsDamaged();
      }
      record->data.*keys.film[i].field = values[i];
      // A string keeps up to 15 bytes in itself; a longer one is a block of its own.
      if (values[i].size() > 15)
        treeCost += values[i].size() + 17;
    }
    if (treeCost > treeBudget) {
      throw StoreError(
          "Каталог состоит из слишком мелких фильмов: в памяти он занял бы во много раз больше, "
          "чем его текст; это не каталог, чтение прервано");
    }
    lastDiscName = values[keys.discNameIndex];
    lastFilm = catalog.fileRecord(std::move(record));
    ++films;
    // The text this film was read from is not needed again: the tree that grows from it
    // takes the place it gives back, so the load never holds both whole.
    ini.releaseBelowNumber(static_cast<std::uint32_t>(k + 1));
  }
  // The current film is the last one read, as the file gave it.
  if (lastFilm) {
    catalog.CurrentData = *lastFilm->record();
    catalog.CurrentData.DiscName = std::move(lastDiscName);
  }
  // The list of films ends at the first number without a titled section; film sections
  // beyond it are in the file but not in the tree, and must not be lost by the next save.
  if (section >= 0) {
    markPartial(result, "раздел [" + std::to_string(k) +
                            "] без названия обрывает список фильмов; фильмы после него не "
                            "прочитаны");
    keepAsDamaged();
  } else if (ini.highestSectionNumber() > k) {
    markPartial(result, "в нумерации разделов пропущен номер " + std::to_string(k) +
                            "; фильмы после него не прочитаны");
    keepAsDamaged();
  }

  if (settings < 0 && films == 0 && !emptyFile && !result.partial) {
    markPartial(result, "в файле нет ни настроек, ни фильмов каталога; возможно, это не каталог");
    keepAsDamaged();
  }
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

// Whether the ".pkb" beside a plain-text catalog holds that very catalog (as the last save
// left them both) rather than another one.
bool holdsSameText(const std::string& packed, const std::string& textPath) {
  if (!fileExists(textPath))
    return false;
  try {
    const UnpackResult unpacked = UnpackText(readWholeFile(packed));
    return unpacked.complete && unpacked.text.view() == readWholeFile(textPath);
  } catch (const StoreError&) {
    return false;
  }
}

}  // namespace

SaveResult CatalogStore::SaveData(const std::string& path, const Catalog& catalog,
                                  const Options& options, CatalogLock* lock) {
  SaveResult result;
  const bool staged = hasExtension(path, "tmp");
  // A compressed catalog of another name (a backup opened to be saved) stays compressed
  // in its own file, with no ".pkb" beside it.
  const bool packedOnly = hasExtension(path, "pkb") || (!staged && isPackedCatalog(path));
  const std::string packed = packedOnly ? path : PkbFileName(path);

  // Only catalogs are saved over: a film or a picture that happens to bear the name stays.
  refuseUnlessCatalog(path);
  if (packed != path)
    refuseUnlessCatalog(packed);
  // The ".pkb" written beside a text may be another catalog (a convert to a new name, a
  // text edited by hand since): it is kept before it is replaced.
  if (!packedOnly && !staged && classifyCatalogFile(packed) == CatalogKind::Catalog &&
      !wroteTwin(packed) && !holdsSameText(packed, path)) {
    FileId id{};
    if (identify(packed, id))
      damaged_.insert(id);
  }

  if (!packedOnly && !staged) {
    const std::string text = CatalogText(catalog.tree(), options);
    replaceFile(path, text, result, lock);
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
    replaceFile(packed, deflater.finish(), result, packedOnly ? lock : nullptr);
  }
  forgetStaging(packed, result);
  // A ".tmp" path only carries the text on its way into the ".pkb".
  if (staged)
    removeFile(path, result);
  catalog.markSaved();
  return result;
}

}  // namespace kestrova

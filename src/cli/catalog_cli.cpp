#include "catalog_cli.h"

#include "text/cp1251.h"

namespace kestrova::cli {

const std::array<OptionName, 5>& optionNames() {
  static const std::array<OptionName, 5> names = {{
      {"AutoSaveCB", "Запрос при выходе", &Options::AutoSaveCB},
      {"SortCB", "Сортировать", &Options::SortCB},
      {"AddToDiscCB", "Запрос при добавлении", &Options::AddToDiscCB},
      {"RemDiscCB", "Запрос при удалении", &Options::RemDiscCB},
      {"EasyGenCB", "Краткая информация", &Options::EasyGenCB},
  }};
  return names;
}

int fail(CliIo& io, std::string_view message, int status) {
  io.err << "kestrova-cli: " << message << "\n";
  return status;
}

std::unique_ptr<CatalogLock> lockCatalogFile(const std::string& path, CliIo& io,
                                             CatalogLock::IfMissing ifMissing) {
  return std::make_unique<CatalogLock>(path, ifMissing, kCatalogLockWait, [&io, &path] {
    io.err << "kestrova-cli: каталог «" << path
           << "» сейчас записывает другая программа; жду, пока она закончит…\n";
    io.err.flush();
  });
}

int lockCatalog(const std::string& path, OpenCatalog& open, CliIo& io,
                CatalogLock::IfMissing ifMissing) {
  try {
    open.lock = lockCatalogFile(path, io, ifMissing);
  } catch (const StoreError& e) {
    return fail(io, std::string(e.what()) + "; каталог не изменён");
  }
  return kExitOk;
}

int loadCatalog(const std::string& path, OpenCatalog& open, CliIo& io) {
  LoadResult result;
  try {
    result = open.store.LoadData(path, open.catalog, open.options);
  } catch (const StoreError& e) {
    return fail(io, e.what());
  }
  if (!result.found)
    return fail(io, "каталог «" + path + "» не найден");
  if (result.staging) {
    io.err << "kestrova-cli: файла «" << path
           << "» нет, прочитан оставшийся от прерванной работы файл «" << path << ".tmp»\n";
  }
  if (result.partial) {
    open.partial = true;
    io.err << "kestrova-cli: внимание: каталог «" << path
           << "» прочитан не полностью: " << result.problem << "\n";
  }
  return kExitOk;
}

int saveCatalog(const std::string& path, OpenCatalog& open, CliIo& io) {
  SaveResult result;
  try {
    CatalogLock* lock = open.lock && open.lock->path() == path ? open.lock.get() : nullptr;
    result = open.store.SaveData(path, open.catalog, open.options, lock);
  } catch (const StoreError& e) {
    return fail(io, std::string(e.what()) + "; каталог не сохранён");
  }
  for (const auto& backup : result.backups) {
    io.err << "kestrova-cli: прежний файл сохранён как «" << backup << "»\n";
  }
  for (const auto& warning : result.warnings)
    io.err << "kestrova-cli: внимание: " << warning << "\n";
  return kExitOk;
}

int refuseToReplaceUnread(const std::string& path, const OpenCatalog& open, CliIo& io) {
  if (!open.partial || open.catalog.tree().count() != 0)
    return kExitOk;
  return fail(io,
              "из файла «" + path +
                  "» не прочитано ни одного фильма — возможно, это не каталог; файл не изменён");
}

int finish(const OpenCatalog& open) {
  return open.partial ? kExitFailure : kExitOk;
}

std::string printable(std::string_view cp1251) {
  std::string text(cp1251);
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    // 0x98 decodes to U+0098, a C1 control.
    if (b < 0x20 || b == 0x7F || b == 0x98)
      c = '?';
  }
  return cp1251ToUtf8(text);
}

}  // namespace kestrova::cli

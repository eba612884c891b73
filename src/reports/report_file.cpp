#include "reports/report_file.h"

#include "store/atomic_file.h"
#include "store/catalog_detect.h"

namespace kestrova {

std::string withDefaultExtension(const std::string& path, std::string_view extension) {
  const auto slash = path.rfind('/');
  const auto lastComponent = slash == std::string::npos ? 0 : slash + 1;
  if (path.find('.', lastComponent) != std::string::npos)
    return path;
  return path + std::string(extension);
}

void writeReportFile(const std::string& path, std::string_view bytes) {
  // A report never takes the place of a catalog: the one open, its ".pkb" twin, a staging
  // file left by an interrupted save, a backup, or any other, compressed or plain, whatever
  // its name.
  if (holdsCatalogContent(path)) {
    throw StoreError("Файл «" + path +
                     "» — это файл каталога; отчёт не записан, чтобы не заменить каталог. "
                     "Выберите другое имя");
  }
  writeFileAtomically(path, bytes);
}

}  // namespace kestrova

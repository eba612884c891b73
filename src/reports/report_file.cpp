#include "reports/report_file.h"

#include "store/atomic_file.h"

namespace kestrova {

std::string withDefaultExtension(const std::string& path, std::string_view extension) {
  const auto slash = path.rfind('/');
  const auto lastComponent = slash == std::string::npos ? 0 : slash + 1;
  if (path.find('.', lastComponent) != std::string::npos)
    return path;
  return path + std::string(extension);
}

void writeReportFile(const std::string& path, std::string_view bytes) {
  writeFileAtomically(path, bytes);
}

}  // namespace kestrova

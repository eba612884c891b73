/*
 * Takes paths apart as text, and derives the default catalog path by reading the /proc link to the
 * running executable and swapping its extension for ".pkb".
 */
#include "store/catalog_paths.h"

#include <unistd.h>

#include <array>
#include <filesystem>

#include "store/catalog_store.h"

namespace kestrova {
namespace {

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

}  // namespace

std::string_view extensionOf(std::string_view path) {
  const auto slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const auto dot = path.rfind('.');
  // The last dot may belong to a folder: in "/a.b/film" it is at 2 and the name starts at 5, so
  // there is no extension.
  if (dot == std::string_view::npos || dot < nameStart)
    return {};
  return path.substr(dot);
}

bool hasExtension(std::string_view path, std::string_view ext) {
  const std::string_view own = extensionOf(path);
  // `ext` comes without the dot; the length check also keeps own[i + 1] in range below.
  if (own.size() != ext.size() + 1)
    return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    if (asciiLower(own[i + 1]) != asciiLower(ext[i]))
      return false;
  }
  return true;
}

std::string replaceExtension(std::string_view path, std::string_view newExtension) {
  // The extension is a suffix of the path, so "a.tmp" keeps 5 - 4 = 1 byte.
  std::string result(path.substr(0, path.size() - extensionOf(path).size()));
  result += newExtension;
  return result;
}

std::string PkbFileName(const std::string& path) {
  return replaceExtension(path, ".pkb");
}

std::string DefaultDataFileNameFor(const std::string& executablePath) {
  return PkbFileName(executablePath);
}

std::string DefaultDataFileName() {
  std::array<char, 4096> buffer{};
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0)
    return "kestrova.pkb";  // no /proc: the catalog lies in the working folder
  // readlink writes no terminating zero, so the length comes from n.
  std::string exe(buffer.data(), static_cast<std::size_t>(n));
  // A program replaced while it runs links to "… (deleted)"; the catalog stays beside it.
  constexpr std::string_view kDeleted = " (deleted)";
  // Cut before the extension is replaced: "/opt/app (deleted)" has no dot and would become
  // "/opt/app (deleted).pkb".
  if (exe.ends_with(kDeleted))
    exe.resize(exe.size() - kDeleted.size());
  return DefaultDataFileNameFor(exe);
}

std::string folderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

std::string fileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace kestrova

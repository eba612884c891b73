/*
 * Makes single-line Windows-1251 titles from paths, names and longer texts, all of them ending in
 * the same conversion and control-character replacement.
 */
#include "probe/probe_title.h"

#include "text/cp1251.h"

namespace kestrova {

std::string titleFromPath(std::string_view path) {
  std::string_view name = path;
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  // Searched only after the folders are cut off, so a dot in a folder's name does not count.
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
    name = name.substr(0, dot);
  }
  return textFromName(name);
}

std::string textFromName(std::string_view name) {
  std::string title = utf8ToCp1251(name, '?');
  for (char& c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F)
      c = '?';
  }
  return title;
}

std::string oneLineText(std::string_view text) {
  std::string line;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
      // Whitespace is only remembered here and written before the next character, so none trails.
      blank = !line.empty();
      continue;
    }
    if (blank)
      line += ' ';
    blank = false;
    line += c;
  }
  return textFromName(line);
}

}  // namespace kestrova

#include "argument_check.h"

#include <cstdio>

#include "text/utf8_repair.h"

namespace kestrova::cli {
namespace {

bool isControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

// The argument as the user could type it back: control characters as escapes.
std::string shown(const std::string& arg) {
  std::string out;
  for (char c : arg) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (isControl(c)) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return replaceInvalidUtf8(out);
}

}  // namespace

std::optional<std::string> controlCharacterProblem(const std::string& text) {
  for (char c : text) {
    if (isControl(c)) {
      return "«" + shown(text) +
             "» содержит управляющий символ (перевод строки, табуляцию и т. п.): такое значение "
             "не годится ни для каталога, ни для имени нового файла";
    }
  }
  return std::nullopt;
}

}  // namespace kestrova::cli

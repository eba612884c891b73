#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "text/cp1251.h"

namespace kestrova {

// The catalog speaks Windows-1251 and the commands' messages UTF-8; widgets speak QString.
// These are the only crossings.

inline QString fromCp1251(std::string_view cp1251) {
  const std::string utf8 = cp1251ToUtf8(cp1251);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A character that Windows-1251 lacks becomes "?".
inline std::string toCp1251(const QString& text) {
  return utf8ToCp1251(text.toStdString());
}

inline QString fromUtf8(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUtf8(const QString& text) {
  return text.toStdString();
}

}  // namespace kestrova

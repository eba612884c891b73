#include "review_table.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

constexpr std::size_t kColumns = 9;
using Line = std::array<std::string, kColumns>;

// Characters, not bytes: every column holds UTF-8.
std::size_t widthOf(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string shown(std::string_view cp1251) {
  return terminalText(cp1251ToUtf8(cp1251));
}

std::string relativeTo(const std::string& root, const std::string& path) {
  return path.starts_with(root + "/") ? path.substr(root.size() + 1) : path;
}

}  // namespace

std::string terminalText(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7F) {
      text += '?';
    } else if (b == 0xC2 && i + 1 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
      text += '?';
      ++i;
    } else {
      text += utf8[i];
    }
  }
  return text;
}

void printReviewTable(std::ostream& os, const ScanReview& review) {
  os << "Папка: " << terminalText(review.root()) << "\n";
  os << "Диск: " << shown(review.discName()) << "; тип: " << shown(review.discType())
     << "; качество: " << shown(review.quality()) << "\n";
  os << "Файлов: " << review.size() << ", отмечено: " << review.checkedRows().size() << "\n\n";

  std::vector<Line> lines{
      {"", "Название", "Размер", "Длительность", "Кадр", "Видео", "Звук", "Состояние", "Файл"}};
  for (const ReviewRow& row : review.rows()) {
    const FileTexts& t = row.texts;
    lines.push_back({row.checked ? "[x]" : "[ ]", shown(t.Title), shown(t.FileSize),
                     shown(t.Duration), shown(t.FrameSize), shown(t.VideoCodec),
                     shown(t.AudioCodec), reviewStateText(row.state),
                     terminalText(relativeTo(review.root(), row.path))});
  }
  std::array<std::size_t, kColumns> widths{};
  for (const Line& line : lines) {
    for (std::size_t c = 0; c < kColumns; ++c)
      widths[c] = std::max(widths[c], widthOf(line[c]));
  }
  for (const Line& line : lines) {
    std::string text;
    for (std::size_t c = 0; c < kColumns; ++c) {
      text += line[c];
      if (c + 1 < kColumns)
        text.append(widths[c] - widthOf(line[c]) + 2, ' ');
    }
    os << text << "\n";
  }
}

}  // namespace kestrova::cli

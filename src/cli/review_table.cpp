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

std::string relativeTo(const std::string& root, const std::string& path) {
  return path.starts_with(root + "/") ? path.substr(root.size() + 1) : path;
}

}  // namespace

void printReviewTable(std::ostream& os, const ScanReview& review) {
  os << "Папка: " << review.root() << "\n";
  os << "Диск: " << cp1251ToUtf8(review.discName) << "; тип: " << cp1251ToUtf8(review.discType)
     << "; качество: " << cp1251ToUtf8(review.quality()) << "\n";
  os << "Файлов: " << review.size() << ", отмечено: " << review.checkedRows().size() << "\n\n";

  std::vector<Line> lines{
      {"", "Название", "Размер", "Длительность", "Кадр", "Видео", "Звук", "Состояние", "Файл"}};
  for (const ReviewRow& row : review.rows()) {
    const FileTexts& t = row.texts;
    lines.push_back({row.checked ? "[x]" : "[ ]", cp1251ToUtf8(t.Title), cp1251ToUtf8(t.FileSize),
                     cp1251ToUtf8(t.Duration), cp1251ToUtf8(t.FrameSize),
                     cp1251ToUtf8(t.VideoCodec), cp1251ToUtf8(t.AudioCodec),
                     reviewStateText(row.state), relativeTo(review.root(), row.path)});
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

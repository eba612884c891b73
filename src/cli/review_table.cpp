/*
 * Prints a scan review as text in two passes over the same strings. Every row is first turned into
 * a line of finished cells, so that the widest cell of each column is known before any table line
 * is written. The second pass pads the cells to those widths and writes them out.
 */
#include "review_table.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "terminal_text.h"
#include "text/utf8.h"

namespace kestrova::cli {
namespace {

constexpr std::size_t kColumns = 9;
using Line = std::array<std::string, kColumns>;

// The slash is part of the prefix so that only whole folder names match: with root "/a",
// "/a/b.avi" becomes "b.avi" while "/ab/c.avi" stays as it is.
std::string relativeTo(const std::string& root, const std::string& path) {
  return path.starts_with(root + "/") ? path.substr(root.size() + 1) : path;
}

}  // namespace

void printReviewTable(std::ostream& os, const ScanReview& review) {
  os << "Папка: " << terminalText(review.root()) << "\n";
  os << "Диск: " << printable(review.discName()) << "; тип: " << printable(review.discType())
     << "; качество: " << printable(review.quality()) << "\n";
  os << "Файлов: " << review.size() << ", отмечено: " << review.checkedRows().size() << "\n\n";

  std::vector<Line> lines{
      {"", "Название", "Размер", "Длительность", "Кадр", "Видео", "Звук", "Состояние", "Файл"}};
  for (const ReviewRow& row : review.rows()) {
    const FileTexts& t = row.texts;
    lines.push_back({row.checked ? "[x]" : "[ ]", printable(t.Title), printable(t.FileSize),
                     printable(t.Duration), printable(t.FrameSize), printable(t.VideoCodec),
                     printable(t.AudioCodec), reviewStateText(row.state),
                     terminalText(relativeTo(review.root(), row.path))});
  }
  std::array<std::size_t, kColumns> widths{};
  // The headings are the first line, so they count towards the widths too.
  for (const Line& line : lines) {
    for (std::size_t c = 0; c < kColumns; ++c)
      widths[c] = std::max(widths[c], utf8Length(line[c]));
  }
  for (const Line& line : lines) {
    std::string text;
    for (std::size_t c = 0; c < kColumns; ++c) {
      text += line[c];
      // The subtraction can't wrap below zero, as the width is the maximum of these same lengths;
      // the last column gets no trailing spaces.
      if (c + 1 < kColumns)
        text.append(widths[c] - utf8Length(line[c]) + 2, ' ');
    }
    os << text << "\n";
  }
}

}  // namespace kestrova::cli

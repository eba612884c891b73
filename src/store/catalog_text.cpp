#include "store/catalog_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "catalog/stored_text.h"
#include "store/catalog_keys.h"

namespace kestrova {
namespace {

void appendLine(std::string& out, const std::string& key, std::string_view value) {
  out += key;
  out += '=';
  const std::size_t start = out.size();
  out += value;
  // A zero byte would end the text and a line break would split the line (or open a
  // section) on the next load; a blank in their place keeps every film whole.
  std::transform(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
                 out.begin() + static_cast<std::ptrdiff_t>(start), storedByte);
  out += "\r\n";
}

}  // namespace

void WriteCatalogText(const CatalogTree& tree, const Options& options,
                      const std::function<void(std::string_view)>& sink) {
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  const CatalogKeys& keys = catalogKeys();
  std::string out;
  out.reserve(kPiece + 4096);

  const KeptSections& kept = tree.keptSections();
  out += kept.leading.text();
  out += '[';
  out += keys.settingsSection;
  out += "]\r\n";
  for (const auto& o : keys.options)
    appendLine(out, o.key, options.*o.option ? keys.yes : keys.no);
  out += kept.settings.text();
  // The sections kept from the file go back after the film they followed there.
  auto block = kept.blocks.begin();
  auto keptUpTo = [&](std::size_t film) {
    for (; block != kept.blocks.end() && block->afterFilm <= film; ++block)
      out += block->sections.text();
  };
  keptUpTo(0);

  unsigned long number = 0;
  char digits[24];
  for (const Node* n = tree.first(); n; n = n->next()) {
    const AviInfoData* r = n->record();
    if (!r || r->Title != n->text())
      continue;
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, ++number);
    out += '[';
    out.append(digits, end);
    out += "]\r\n";
    for (const auto& f : keys.film) {
      const std::string_view value = f.field->text(*r);
      if (f.writtenWhenSet && value.empty())
        continue;
      // A title of blanks reads back empty, and an empty title ends the list of films:
      // every film after it would be lost. Such a title is kept as "?".
      if (f.field->is(&AviInfoData::Title) && trimmedAsRead(value).empty()) {
        appendLine(out, f.key, kBlankTitleAsStored);
      } else {
        appendLine(out, f.key, value);
      }
    }
    out += n->data()->kept.text();
    keptUpTo(number);
    if (out.size() >= kPiece) {
      sink(out);
      out.clear();
    }
  }
  keptUpTo(SIZE_MAX);
  if (!out.empty())
    sink(out);
}

std::string CatalogText(const CatalogTree& tree, const Options& options) {
  std::string text;
  WriteCatalogText(tree, options, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace kestrova

#include "store/ini_file.h"

#include <cstdint>
#include <cstring>

#include "catalog/upper_case_rus.h"
#include "store/atomic_file.h"

namespace kestrova {
namespace {

bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

void trim(const char*& begin, const char*& end) {
  while (begin < end && isBlank(*begin))
    ++begin;
  while (end > begin && isBlank(end[-1]))
    --end;
}

void foldInPlace(char* begin, const char* end) {
  for (; begin < end; ++begin)
    *begin = upperCaseRusByte(*begin);
}

// Where the line starting at `p` ends: the first CR or LF, or `end`.
const char* lineEnd(const char* p, const char* end) {
  while (p < end && *p != '\r' && *p != '\n')
    ++p;
  return p;
}

}  // namespace

IniFile::IniFile(std::string text) : text_(std::move(text)) {
  // The text ends at its first zero byte.
  if (const void* nul = std::memchr(text_.data(), '\0', text_.size())) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - text_.data());
    // Zero padding at the end costs nothing; anything else after the zero is lost text.
    for (std::size_t i = at; i < text_.size() && !textAfterZero_; ++i) {
      textAfterZero_ = static_cast<unsigned char>(text_[i]) > 0x20;
    }
    text_.resize(at);
  }
  // Offsets into the text are 32 bits wide.
  if (text_.size() > UINT32_MAX)
    throw StoreError("Текст каталога больше 4 ГиБ: такой каталог не читается");
  parse();
}

void IniFile::parse() {
  char* const base = text_.data();
  const char* const end = base + text_.size();
  auto offset = [base](const char* p) { return static_cast<std::uint32_t>(p - base); };
  // A catalog line is rarely shorter than this; a close guess saves regrowing.
  entries_.reserve(text_.size() / 24);

  bool inSection = false;
  for (const char* p = base; p < end;) {
    const char* stop = lineEnd(p, end);
    const char* b = p;
    const char* e = stop;
    // CR LF, a lone LF and a lone CR each end one line.
    p = stop;
    if (p < end)
      p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;

    trim(b, e);
    if (b == e || *b == ';')
      continue;
    if (*b == '[' && e - b >= 2 && e[-1] == ']') {
      const char* nb = b + 1;
      const char* ne = e - 1;
      trim(nb, ne);
      foldInPlace(const_cast<char*>(nb), ne);
      const auto id = static_cast<std::uint32_t>(sections_.size());
      sections_.push_back({static_cast<std::uint32_t>(entries_.size()), 0});
      // A later section of the same name replaces the earlier one whole.
      sectionByName_.insert_or_assign(std::string_view(nb, static_cast<std::size_t>(ne - nb)), id);
      inSection = true;
      continue;
    }
    if (!inSection)
      continue;
    const char* eq = static_cast<const char*>(std::memchr(b, '=', static_cast<std::size_t>(e - b)));
    if (!eq)
      continue;  // held by the section but never found by a key
    const char* kb = b;
    const char* ke = eq;
    const char* vb = eq + 1;
    const char* ve = e;
    trim(kb, ke);
    trim(vb, ve);
    foldInPlace(const_cast<char*>(kb), ke);
    entries_.push_back({offset(kb), static_cast<std::uint32_t>(ke - kb), offset(vb),
                        static_cast<std::uint32_t>(ve - vb)});
    ++sections_.back().entryCount;
  }
}

int IniFile::findSection(std::string_view name) const {
  const auto found = sectionByName_.find(UpperCaseRus(name));
  return found == sectionByName_.end() ? -1 : static_cast<int>(found->second);
}

std::string_view IniFile::valueOf(int section, std::string_view foldedKey,
                                  std::string_view fallback) const {
  if (section < 0)
    return fallback;
  const Section& s = sections_[static_cast<std::size_t>(section)];
  // From the last line back: the last line of a key wins.
  for (std::uint32_t i = s.entryCount; i-- > 0;) {
    const Entry& entry = entries_[s.firstEntry + i];
    if (entry.keyLength == foldedKey.size() && view(entry.keyBegin, entry.keyLength) == foldedKey) {
      return view(entry.valueBegin, entry.valueLength);
    }
  }
  return fallback;
}

std::string_view IniFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
  return valueOf(findSection(section), UpperCaseRus(key), fallback);
}

std::unique_ptr<IniFile> OpenIniFile(const std::string& path) {
  if (!fileExists(path))
    return nullptr;
  return std::make_unique<IniFile>(readWholeFile(path));
}

}  // namespace kestrova

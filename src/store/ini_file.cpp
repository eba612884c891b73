#include "store/ini_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "catalog/upper_case_rus.h"
#include "store/atomic_file.h"
#include "store/text_lines.h"

namespace kestrova {
namespace {

using text_lines::isBlank;
using text_lines::lineEnd;
using text_lines::plainNumber;
using text_lines::skipBlanks;
using text_lines::trim;

void foldInPlace(char* begin, const char* end) {
  for (; begin < end; ++begin)
    *begin = upperCaseRusByte(*begin);
}

constexpr std::uint32_t kNoSection = UINT32_MAX;

// Small texts may index freely; beyond this the index is held to the size of the text.
constexpr std::size_t kMinimumIndexBudget = std::size_t{1} << 20;
// What one section costs the index at most: its entry, its place in the array of numbers
// (which may be twice as long as the sections are many) or in the map of names.
constexpr std::size_t kNamedSectionCost = 64;

void refuseOverBudget() {
  throw StoreError(
      "Текст каталога состоит из слишком мелких разделов или строк: разобрать его можно "
      "только в несколько раз большей памяти, чем он сам занимает; это не каталог, чтение "
      "прервано");
}

}  // namespace

IniFile::IniFile(TextBuffer text) : text_(std::move(text)) {
  // The text ends at its first zero byte.
  const void* nul = text_.empty() ? nullptr : std::memchr(text_.data(), '\0', text_.size());
  if (nul) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(nul) - text_.data());
    // Zero padding at the end costs nothing; anything else after the zero is lost text.
    for (std::size_t i = at; i < text_.size() && !textAfterZero_; ++i) {
      textAfterZero_ = static_cast<unsigned char>(text_.data()[i]) > 0x20;
    }
    text_.resize(at);
  }
  // Offsets into the text are 32 bits wide.
  if (text_.size() > UINT32_MAX)
    throw StoreError("Текст каталога больше 4 ГиБ: такой каталог не читается");
  indexBudget_ = text_.size() + kMinimumIndexBudget;
  parse();
}

// Finds the section lines; the other lines are only passed over here.
void IniFile::parse() {
  char* const base = text_.data();
  const char* const end = base + text_.size();
  auto offset = [base](const char* p) { return static_cast<std::uint32_t>(p - base); };

  std::size_t cost = 0;
  // The section list is not let grow by doubling past the budget: the memory it may take
  // is set aside at once (untouched pages cost nothing).
  sections_.reserve(std::min<std::size_t>(indexBudget_ / sizeof(Section), text_.size() / 2 + 1));
  const char* p = base;
  for (;;) {
    // Blanks before a line, line ends and empty lines all go by here.
    p = skipBlanks(p, end);
    if (p == end)
      break;
    const char* const b = p;
    p = lineEnd(b, end);
    if (*b != '[')
      continue;
    const char* e = p;
    const char* lb = b;
    trim(lb, e);
    if (e - b < 2 || e[-1] != ']')
      continue;  // a key line that begins with "["
    const char* nb = b + 1;
    const char* ne = e - 1;
    trim(nb, ne);
    foldInPlace(base + offset(nb), ne);
    if (!sections_.empty())
      sections_.back().bodyEnd = offset(b);
    std::uint32_t number = 0;
    if (!plainNumber(std::string_view(nb, static_cast<std::size_t>(ne - nb)), number))
      number = kNoNumber;
    else
      highestNumber_ = std::max(highestNumber_, number);
    cost += sizeof(Section) + (number == kNoNumber ? kNamedSectionCost : 2 * sizeof(std::uint32_t));
    if (cost > indexBudget_)
      refuseOverBudget();
    sections_.push_back(
        {offset(nb), static_cast<std::uint32_t>(ne - nb), offset(p), offset(end), number});
  }
  indexSections();
}

void IniFile::indexSections() {
  // Film sections are numbered 1, 2, 3 …: those go in a plain array, which the loader
  // walks in order, and other names in a hash map. A stray large number goes to the map,
  // so that it cannot make the array huge.
  const std::size_t arrayLimit = sections_.size() * 2 + 16;
  std::uint32_t highest = 0;
  for (const Section& s : sections_) {
    if (s.number != kNoNumber && s.number < arrayLimit)
      highest = std::max(highest, s.number);
  }
  sectionByNumber_.assign(sections_.empty() ? 0 : highest + 1, kNoSection);
  for (std::uint32_t id = 0; id < sections_.size(); ++id) {
    const Section& s = sections_[id];
    // A later section of the same name replaces the earlier one whole.
    if (s.number != kNoNumber && s.number < arrayLimit) {
      sectionByNumber_[s.number] = id;
    } else {
      sectionByName_.insert_or_assign(view(s.nameBegin, s.nameLength), id);
    }
  }
}

// Parses the lines of one section into `keys_`, folding its keys in place (folding twice
// changes nothing, so a section may be read again).
void IniFile::readKeys(int section) const {
  keys_.clear();
  keysOf_ = section;
  char* const base = text_.data();
  const Section& s = sections_[static_cast<std::size_t>(section)];
  const char* const end = base + s.bodyEnd;
  const char* p = base + s.bodyBegin;
  // A key line takes two bytes at least ("=" and its line end).
  const std::size_t most = indexBudget_ / sizeof(Entry);
  keys_.reserve(std::min<std::size_t>(most, (s.bodyEnd - s.bodyBegin) / 2 + 1));
  for (;;) {
    p = skipBlanks(p, end);
    if (p == end)
      break;
    const char* const b = p;
    p = lineEnd(b, end);
    if (*b == ';')
      continue;
    const char* eq = static_cast<const char*>(std::memchr(b, '=', static_cast<std::size_t>(p - b)));
    if (!eq)
      continue;  // held by the section but never found by a key
    const char* kb = b;
    const char* ke = eq;
    const char* vb = eq + 1;
    const char* ve = p;
    trim(kb, ke);
    trim(vb, ve);
    foldInPlace(base + (kb - base), ke);
    if (keys_.size() >= most)
      refuseOverBudget();
    keys_.push_back({static_cast<std::uint32_t>(kb - base), static_cast<std::uint32_t>(ke - kb),
                     static_cast<std::uint32_t>(vb - base), static_cast<std::uint32_t>(ve - vb)});
  }
}

int IniFile::findSection(std::string_view name) const {
  std::uint32_t number = 0;
  int id = -1;
  if (plainNumber(name, number) && number < sectionByNumber_.size()) {
    if (sectionByNumber_[number] != kNoSection)
      id = static_cast<int>(sectionByNumber_[number]);
  } else if (const auto found = sectionByName_.find(UpperCaseRus(name));
             found != sectionByName_.end()) {
    id = static_cast<int>(found->second);
  }
  return id >= 0 && released(id) ? -1 : id;
}

void IniFile::releaseBelowNumber(std::uint32_t number) {
  const auto end = static_cast<std::uint32_t>(text_.size());
  if (firstBodyFrom_.empty()) {
    // Numbers too large for the array sit among the names; the lowest of their bodies
    // bounds every entry, since any of them may still be asked for.
    std::uint32_t stray = end;
    for (const auto& [name, id] : sectionByName_) {
      if (sections_[id].number != kNoNumber)
        stray = std::min(stray, sections_[id].bodyBegin);
    }
    firstBodyFrom_.assign(sectionByNumber_.size() + 1, stray);
    for (std::size_t n = sectionByNumber_.size(); n-- > 0;) {
      const std::uint32_t id = sectionByNumber_[n];
      firstBodyFrom_[n] =
          std::min(firstBodyFrom_[n + 1], id == kNoSection ? end : sections_[id].bodyBegin);
    }
  }
  const std::uint32_t needed =
      firstBodyFrom_[std::min<std::size_t>(number, firstBodyFrom_.size() - 1)];
  // Two mebibytes at a time (a large page): one call per film would cost more than it
  // gives back.
  constexpr std::size_t kStep = std::size_t{2} << 20;
  if (needed >= released_ + kStep)
    released_ = text_.releaseFront(needed);
}

std::string_view IniFile::valueOf(int section, std::string_view foldedKey,
                                  std::string_view fallback) const {
  if (section < 0 || released(section))
    return fallback;
  if (section != keysOf_)
    readKeys(section);
  // From the last line back: the last line of a key wins.
  for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) {
    if (it->keyLength == foldedKey.size() && view(it->keyBegin, it->keyLength) == foldedKey) {
      return view(it->valueBegin, it->valueLength);
    }
  }
  return fallback;
}

void IniFile::valuesOf(int section, std::span<const std::string_view> foldedKeys,
                       std::span<std::string_view> values) const {
  if (section < 0 || released(section))
    return;
  const char* const base = text_.data();
  const Section& s = sections_[static_cast<std::size_t>(section)];
  const char* const end = base + s.bodyEnd;
  const char* p = base + s.bodyBegin;
  // The section after this one in the text is most often the next one asked for: fetching
  // it into the cache now spares a wait for memory on each of its lines later.
  const std::size_t ahead = std::min<std::size_t>(s.bodyEnd - s.bodyBegin + 64, 4096);
  for (std::size_t at = 0; at < ahead && s.bodyEnd + at < text_.size(); at += 64)
    __builtin_prefetch(end + at);
  auto keyIs = [](std::string_view key, std::string_view folded) {
    return key.size() == folded.size() &&
           std::equal(key.begin(), key.end(), folded.begin(),
                      [](char k, char f) { return upperCaseRusByte(k) == f; });
  };
  std::size_t line = 0;
  for (;; ++line) {
    p = skipBlanks(p, end);
    if (p == end)
      break;
    const char* const b = p;
    p = lineEnd(b, end);
    if (*b == ';')
      continue;
    const char* eq = static_cast<const char*>(std::memchr(b, '=', static_cast<std::size_t>(p - b)));
    if (!eq)
      continue;
    const char* kb = b;
    const char* ke = eq;
    const char* vb = eq + 1;
    const char* ve = p;
    trim(kb, ke);
    trim(vb, ve);
    const std::string_view key(kb, static_cast<std::size_t>(ke - kb));
    const std::string_view value(vb, static_cast<std::size_t>(ve - vb));
    // Keys mostly come in the order asked for: the line's own place is tried first.
    if (line < foldedKeys.size() && keyIs(key, foldedKeys[line])) {
      values[line] = value;
      continue;
    }
    for (std::size_t i = 0; i < foldedKeys.size(); ++i) {
      if (keyIs(key, foldedKeys[i]))
        values[i] = value;
    }
  }
}

std::string_view IniFile::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
  return valueOf(findSection(section), UpperCaseRus(key), fallback);
}

std::unique_ptr<IniFile> OpenIniFile(const std::string& path) {
  if (!fileExists(path))
    return nullptr;
  return std::make_unique<IniFile>(TextBuffer(readWholeFile(path)));
}

}  // namespace kestrova

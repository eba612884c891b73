#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/text_buffer.h"

namespace kestrova {

// A catalog text read once and indexed: sections by name, and the keys of a section when
// it is first asked for (a catalog's film sections are each read once, right after
// another, so their lines are parsed while they are still in the cache). Section names
// and keys match without regard to the case of Latin and Windows-1251 Cyrillic letters
// (UpperCaseRus); values come back as written. The last section of a name wins whole and
// the last line of a key wins within it. Not to be shared between threads: lookups keep
// the keys of the last section asked for.
class IniFile {
 public:
  explicit IniFile(TextBuffer text);
  explicit IniFile(std::string_view text) : IniFile(TextBuffer(text)) {}
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // The value of `key` in `section`, or `fallback` when either is missing.
  std::string_view ReadString(std::string_view section, std::string_view key,
                              std::string_view fallback = {}) const;

  // For reading many keys of one section: its handle (-1 when missing), then lookups
  // with keys already folded by UpperCaseRus. Same answers as ReadString.
  int findSection(std::string_view name) const;
  std::string_view valueOf(int section, std::string_view foldedKey,
                           std::string_view fallback = {}) const;
  // The values of all `foldedKeys` (distinct) in one pass over the section's lines, into `values`
  // (one for each key); a key the section does not hold leaves its value as it was. Same
  // answers as valueOf, without keeping the section's keys: for a reader that wants the
  // same few keys of many sections.
  void valuesOf(int section, std::span<const std::string_view> foldedKeys,
                std::span<std::string_view> values) const;
  std::size_t sectionCount() const { return sections_.size(); }
  std::size_t textSize() const { return text_.size(); }
  // The highest number among the sections named by a plain number (0 when none is).
  std::uint32_t highestSectionNumber() const { return highestNumber_; }
  // Whether the text went on after the zero byte that ended it: the part after it was
  // not read.
  bool hasTextAfterZeroByte() const { return textAfterZero_; }

  // For a reader that goes through the sections named by plain numbers in the order of
  // those numbers, and asks for nothing else once it has begun (a catalog's films): gives
  // the text that only sections numbered below `number` and sections of other names hold
  // back to the system, two mebibytes or more at a time, so that the text shrinks while what
  // is built from it grows. Such sections are not found afterwards (findSection gives -1,
  // valueOf the fallback).
  void releaseBelowNumber(std::uint32_t number);

 private:
  struct Entry {
    std::uint32_t keyBegin, keyLength, valueBegin, valueLength;
  };
  struct Section {
    std::uint32_t nameBegin, nameLength, bodyBegin, bodyEnd;
    std::uint32_t number;  // of a name like "12"; kNoNumber otherwise
  };
  static constexpr std::uint32_t kNoNumber = UINT32_MAX;

  void parse();
  void indexSections();
  void readKeys(int section) const;
  bool released(int section) const {
    return sections_[static_cast<std::size_t>(section)].bodyBegin < released_;
  }
  std::string_view view(std::uint32_t begin, std::uint32_t length) const {
    return text_.view().substr(begin, length);
  }

  // Section names and keys are folded in place here; values are left as they are.
  mutable TextBuffer text_;
  std::vector<Section> sections_;
  mutable int keysOf_ = -1;  // the section whose keys `keys_` holds
  mutable std::vector<Entry> keys_;
  std::vector<std::uint32_t> sectionByNumber_;
  std::unordered_map<std::string_view, std::uint32_t> sectionByName_;
  bool textAfterZero_ = false;
  std::uint32_t highestNumber_ = 0;
  // For releaseBelowNumber: where the first body of a section numbered `n` or above begins,
  // for every `n` the array of numbers covers; and the text given back so far.
  std::vector<std::uint32_t> firstBodyFrom_;
  std::size_t released_ = 0;
  // What the index may take beside the text; a text of nothing but tiny sections or key
  // lines would otherwise make it many times the text's size.
  std::size_t indexBudget_ = 0;
};

// Reads and parses the text file at `path`; nullptr when no file exists there. Throws
// StoreError when it exists but cannot be read.
std::unique_ptr<IniFile> OpenIniFile(const std::string& path);
inline void CloseIniFile(std::unique_ptr<IniFile>& reader) {
  reader.reset();
}

}  // namespace kestrova

// The catalog text reader on arbitrary bytes, checked against a plain reading of the
// rules: the text ends at its first zero byte; lines end at CR LF, LF or CR; lines are
// trimmed of bytes up to 0x20; empty lines and ";" lines are skipped; "[name]" opens a
// section; "key=value" lines before the first section are ignored; names and keys match
// folded by UpperCaseRus; the last section of a name wins whole and the last line of a
// key wins within it.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/upper_case_rus.h"
#include "fuzz_support.h"
#include "store/catalog_keys.h"
#include "store/ini_file.h"

using namespace kestrova;

namespace {

struct Line {
  std::string key;  // as written, trimmed
  std::string foldedKey;
  std::string value;
};
struct Section {
  std::string name;  // as written, trimmed
  std::string foldedName;
  std::vector<Line> lines;
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
    s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
    s.remove_suffix(1);
  return s;
}

std::vector<Section> plainReading(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<Section> sections;
  while (!text.empty()) {
    const std::size_t stop = std::min(text.find('\r'), text.find('\n'));
    std::string_view line = text.substr(0, stop);
    if (stop == std::string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(stop + (text.substr(stop, 2) == "\r\n" ? 2 : 1));
    }
    line = trimmed(line);
    if (line.empty() || line.front() == ';')
      continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string name(trimmed(line.substr(1, line.size() - 2)));
      sections.push_back({name, UpperCaseRus(name), {}});
      continue;
    }
    const std::size_t eq = line.find('=');
    if (sections.empty() || eq == std::string_view::npos)
      continue;
    const std::string key(trimmed(line.substr(0, eq)));
    sections.back().lines.push_back(
        {key, UpperCaseRus(key), std::string(trimmed(line.substr(eq + 1)))});
  }
  return sections;
}

std::string_view plainLookup(const std::vector<Section>& sections, std::string_view section,
                             std::string_view key) {
  const std::string foldedSection = UpperCaseRus(section);
  const std::string foldedKey = UpperCaseRus(key);
  for (auto s = sections.rbegin(); s != sections.rend(); ++s) {
    if (s->foldedName != foldedSection)
      continue;
    for (auto l = s->lines.rbegin(); l != s->lines.rend(); ++l) {
      if (l->foldedKey == foldedKey)
        return l->value;
    }
    return "<missing>";
  }
  return "<missing>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const IniFile ini(text);
  const std::vector<Section> plain = plainReading(text);

  // Ask for every section and key the text names, in other letter cases too, and for
  // the catalog's own keys.
  std::vector<std::string> names{catalogKeys().settingsSection, "1", "2"};
  std::vector<std::string> keys{"", "="};
  for (const auto& k : catalogKeys().film)
    keys.push_back(k.key);
  for (const Section& s : plain) {
    if (names.size() < 12)
      names.push_back(s.name);
    for (const Line& l : s.lines) {
      if (keys.size() < 24)
        keys.push_back(l.key);
    }
  }
  // The same names in capitals must find the same.
  for (std::size_t i = 0, n = names.size(); i < n; ++i)
    names.push_back(UpperCaseRus(names[i]));
  for (std::size_t i = 0, n = keys.size(); i < n; ++i)
    keys.push_back(UpperCaseRus(keys[i]));

  for (const std::string& name : names) {
    for (const std::string& key : keys) {
      const std::string_view got = ini.ReadString(name, key, "<missing>");
      const std::string_view expected = plainLookup(plain, name, key);
      if (got != expected) {
        fuzz::fail("[" + name + "] " + key + " reads \"" + std::string(got) + "\", expected \"" +
                   std::string(expected) + "\"");
      }
    }
  }
  return 0;
}

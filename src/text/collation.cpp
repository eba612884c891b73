/*
 * Builds ICU collators for the locale named in the environment and wraps them in two callables
 * over Windows-1251 text: a three-way comparison and a maker of sort keys. Each factory call
 * creates its own collator, which the returned lambda shares with its copies, so it lives as long
 * as any of them. Texts pass through UTF-8 into ICU's UTF-16 strings before they are collated.
 * Where no collator could be made, both callables fall back to the order of the raw bytes.
 */
#include "text/collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "text/cp1251.h"

namespace kestrova {
namespace {

std::shared_ptr<icu::Collator> makeCollator(icu::Collator::ECollationStrength strength) {
  const std::string name = collationLocale();
  UErrorCode status = U_ZERO_ERROR;
  std::shared_ptr<icu::Collator> collator(icu::Collator::createInstance(
      name.empty() ? icu::Locale::getRoot() : icu::Locale(name.c_str()), status));
  if (U_FAILURE(status) || !collator) {
    // ICU calls return at once when handed a status that already holds a failure, so it is cleared
    // before the root order is tried.
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (!collator)
    return nullptr;
  collator->setStrength(strength);
  return collator;
}

icu::UnicodeString unicodeOf(std::string_view cp1251) {
  const std::string utf8 = cp1251ToUtf8(cp1251);
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

int bytewise(std::string_view a, std::string_view b) {
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

}  // namespace

std::string collationLocale() {
  const char* value = nullptr;
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    value = std::getenv(variable);
    // An empty variable counts as unset: with LC_ALL="" and LANG="ru_RU.UTF-8" the loop goes on to
    // LANG.
    if (value && *value)
      break;
  }
  std::string name = value ? value : "";
  // "ru_RU.UTF-8@euro" → "ru_RU".
  name = name.substr(0, name.find_first_of(".@"));
  if (name == "C" || name == "POSIX")
    return {};
  return name;
}

std::function<int(std::string_view, std::string_view)> caseSensitiveCollation() {
  auto collator = makeCollator(icu::Collator::TERTIARY);
  return [collator](std::string_view a, std::string_view b) {
    if (!collator)
      return bytewise(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = collator->compare(unicodeOf(a), unicodeOf(b), status);
    // Texts the collation cannot tell apart still have an order.
    if (U_FAILURE(status) || r == UCOL_EQUAL)
      return bytewise(a, b);
    return r == UCOL_LESS ? -1 : 1;
  };
}

std::function<std::string(std::string_view)> caseInsensitiveSortKey() {
  // Secondary strength ignores letter case but still tells accents apart.
  auto collator = makeCollator(icu::Collator::SECONDARY);
  return [collator](std::string_view text) {
    if (!collator)
      return std::string(text);
    const icu::UnicodeString u = unicodeOf(text);
    std::vector<uint8_t> key(64 + static_cast<std::size_t>(u.length()) * 4);
    int32_t size = collator->getSortKey(u, key.data(), static_cast<int32_t>(key.size()));
    // getSortKey returns the size the key needs even when the buffer is too short, so a second
    // call with that size completes it. The first guess for 10 UTF-16 units is 64 + 40 = 104
    // bytes.
    if (size > static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(size));
      size = collator->getSortKey(u, key.data(), size);
    }
    return std::string(reinterpret_cast<const char*>(key.data()), static_cast<std::size_t>(size));
  };
}

}  // namespace kestrova

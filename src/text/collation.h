#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestrova {

// The one order of text for both front ends: ICU's collation for the user's locale, on
// Windows-1251 texts. The locale is read from the environment as every POSIX program reads
// it (LC_ALL, else LC_COLLATE, else LANG), so the window and kestrova-cli agree byte for
// byte. "C", "POSIX" and a locale with no collation of its own take ICU's root order:
// digits, then Latin, then Cyrillic; Ё with Е (after it where nothing else differs), before Ж.

// The ICU locale name ("ru_RU"), or "" for the root order.
std::string collationLocale();

// Case-sensitive three-way comparison: the tree's own order. Letter case decides only
// between texts that are otherwise alike ("apple" < "Apple" < "banana").
std::function<int(std::string_view, std::string_view)> caseSensitiveCollation();

// A key per text whose bytes order as the case-insensitive collation: the brief text
// report's order ("alpha" < "Beta" < "Zorro" < "Ёлка" < "Жук").
std::function<std::string(std::string_view)> caseInsensitiveSortKey();

}  // namespace kestrova

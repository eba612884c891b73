/*
 * Checks the byte strings by which report lines are sorted in a locale's order. Two keys compared
 * as plain strings must come out as the texts themselves should, so the tests compare keys and do
 * not look at their bytes. A locale that cannot serve gives an empty function in place of a key
 * maker, which is why key is tested before it is called.
 */
#include "locale_sort_key.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace kestrova::cli {
namespace {

using test::w;

// Makes room for the longest form of every value; each call returns where it stopped, and the
// unused tail is cut off at the end.
std::string encoded(std::vector<std::uint32_t> values) {
  std::string out(values.size() * kMaxEncodedValue, '\0');
  char* end = out.data();
  for (auto v : values)
    end = encodeOrderedValue(end, v);
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

TEST(LocaleSortKey, EncodedValuesKeepTheirOrderAcrossEveryLength) {
  // Neighbours such as 0x7F and 0x80 or 0x3FFF and 0x4000 lie on either side of a multiple of
  // seven bits, where a form of varying length may grow by a byte.
  const std::vector<std::uint32_t> ascending = {
      0, 1, 0x7F, 0x80, 0xFF, 0x3FFF, 0x4000, 0xFFFF, 0x1FFFFF, 0x200000, 0x7FFFFFFF, 0xFFFFFFFF};
  for (std::size_t i = 1; i < ascending.size(); ++i) {
    EXPECT_LT(encoded({ascending[i - 1]}), encoded({ascending[i]})) << ascending[i];
    // A longer form never passes for a prefix: the first value decides.
    EXPECT_LT(encoded({ascending[i - 1], 0xFFFFFFFF}), encoded({ascending[i], 0})) << ascending[i];
  }
}

TEST(LocaleSortKey, FoldsCaseBeforeTheLocaleCompares) {
  const ReportSortKey key = localeSortKey("C.UTF-8");
  ASSERT_TRUE(key);
  EXPECT_EQ(key(w("Альфа - DVD Rip")), key(w("альфа - dvd rip")));
  EXPECT_EQ(key("ZORRO"), key("zorro"));
  EXPECT_LT(key("alpha"), key("Beta"));
  EXPECT_LT(key("Beta"), key("Zorro"));
  EXPECT_LT(key("Zorro"), key(w("альфа")));
  EXPECT_LT(key(w("Бумер")), key(w("вий")));
}

TEST(LocaleSortKey, RussianLocalePutsYoWithTheLetters) {
  const ReportSortKey key = localeSortKey("ru_RU.UTF-8");
  if (!key)
    GTEST_SKIP() << "no ru_RU.UTF-8 locale on this machine";
  // Dictionary order: Ё counts as Е first, and only a tie puts it after.
  EXPECT_LT(key(w("Ёлка")), key(w("Ель")));
  EXPECT_LT(key(w("Елка")), key(w("Ёлка")));
  EXPECT_LT(key(w("Ёлка")), key(w("Жук")));
  EXPECT_EQ(key(w("ЁЛКА")), key(w("ёлка")));
}

// Puts an environment variable back when the test ends. An empty saved_ means it was not set,
// which differs from being set to an empty string. The name is kept as a pointer and has to
// outlive the object.
class Environment {
 public:
  explicit Environment(const char* name) : name_(name) {
    if (const char* v = std::getenv(name))
      saved_ = v;
  }
  ~Environment() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  void set(const char* value) { ::setenv(name_, value, 1); }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(LocaleSortKey, UserLocaleWithoutACollationLeavesTheReportsOwnOrder) {
  // LC_ALL overrides LC_COLLATE and LANG, so setting it alone decides the locale, whatever the
  // machine has in the others.
  Environment lcAll("LC_ALL");
  for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8", "xx_NOWHERE.UTF-8"}) {
    lcAll.set(name);
    EXPECT_FALSE(userLocaleSortKey()) << name;
  }
  EXPECT_FALSE(localeSortKey("xx_NOWHERE.UTF-8"));
}

}  // namespace
}  // namespace kestrova::cli

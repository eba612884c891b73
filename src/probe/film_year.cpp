#include "probe/film_year.h"

#include <chrono>

namespace kestrova {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The four digits as a year within the range, or 0.
int yearOf(std::string_view digits, int latestYear) {
  if (digits.size() != 4)
    return 0;
  int year = 0;
  for (char c : digits) {
    if (!isDigit(c))
      return 0;
    year = year * 10 + (c - '0');
  }
  return year >= kEarliestFilmYear && year <= latestYear ? year : 0;
}

// Closing brackets part tokens too: "(Director's Cut) 1982" holds the token "1982".
bool isSeparator(char c) {
  return c == '.' || c == ' ' || c == '_' || c == ')' || c == ']';
}

bool isOpening(char c) {
  return c == '(' || c == '[';
}

bool closes(char open, char c) {
  return (open == '(' && c == ')') || (open == '[' && c == ']');
}

}  // namespace

int latestFilmYear() {
  const std::chrono::year_month_day today{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  return static_cast<int>(today.year()) + 1;
}

std::string yearOfDate(std::string_view date, int latestYear) {
  const int year = yearOf(date.substr(0, 4), latestYear);
  if (year == 0 || (date.size() > 4 && isDigit(date[4])))
    return {};
  return std::to_string(year);
}

std::string yearInName(std::string_view name, int latestYear) {
  int found = 0;
  bool firstToken = true;
  std::size_t i = 0;
  while (i < name.size()) {
    if (isSeparator(name[i])) {
      ++i;
      continue;
    }
    // "(1979)" and "[1979]" are years wherever they stand, the name's start included.
    if (isOpening(name[i]) && i + 5 < name.size() && closes(name[i], name[i + 5])) {
      if (const int year = yearOf(name.substr(i + 1, 4), latestYear))
        found = year;
      i += 6;
      firstToken = false;
      continue;
    }
    if (isOpening(name[i])) {
      ++i;  // a bracket holding something else: its words are tokens of their own
      continue;
    }
    std::size_t end = i;
    while (end < name.size() && !isSeparator(name[end]) && !isOpening(name[end]))
      ++end;
    if (!firstToken) {
      if (const int year = yearOf(name.substr(i, end - i), latestYear))
        found = year;
    }
    firstToken = false;
    i = end;
  }
  return found ? std::to_string(found) : std::string();
}

}  // namespace kestrova

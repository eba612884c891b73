/*
 * Folds a copy byte for byte, so length and positions stay the same.
 */
#include "catalog/upper_case_rus.h"

namespace kestrova {

std::string UpperCaseRus(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    c = upperCaseRusByte(c);
  return folded;
}

}  // namespace kestrova

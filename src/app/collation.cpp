#include "collation.h"

#include <QCollator>
#include <QLocale>
#include <memory>

#include "qt_text.h"

namespace kestrova {
namespace {

TextCollation makeCollation(Qt::CaseSensitivity sensitivity) {
  // QCollator is not cheap to copy around in std::function; share one.
  auto collator = std::make_shared<QCollator>(QLocale::system());
  collator->setCaseSensitivity(sensitivity);
  collator->setNumericMode(false);
  return [collator](std::string_view a, std::string_view b) {
    return collator->compare(fromCp1251(a), fromCp1251(b));
  };
}

}  // namespace

TextCollation makeTreeCollation() {
  return makeCollation(Qt::CaseSensitive);
}

TextCollation makeReportCollation() {
  return makeCollation(Qt::CaseInsensitive);
}

}  // namespace kestrova

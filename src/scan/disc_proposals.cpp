/*
 * Proposes a disc's type from its total size and its name from the folder path.
 */
#include "scan/disc_proposals.h"

#include "text/cp1251.h"

namespace kestrova {

// The limits are inclusive: 734,003,200 bytes still give "CD", one byte more gives "DVD".
std::string proposeDiscType(std::uint64_t totalBytes, bool holdsDvdVideo) {
  if (totalBytes <= kCdCapacity && !holdsDvdVideo)
    return "CD";
  if (totalBytes <= kDvdCapacity)
    return "DVD";
  if (totalBytes <= kDvdDlCapacity)
    return "DVD-DL";
  return "Blu-Ray";
}

// "/media/FILMS/" gives "FILMS".
std::string proposeDiscName(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/')
    folder.remove_suffix(1);
  const auto slash = folder.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? folder : folder.substr(slash + 1);
  return utf8ToCp1251(last);
}

}  // namespace kestrova

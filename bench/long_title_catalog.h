// A catalog whose one film has a title of `titleBytes`, written as a ".pkb" for the
// long-text benchmarks of the command line and of the window.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

#include "store/pkb_codec.h"
#include "text/cp1251.h"

namespace kestrova::bench {

// Writes the catalog piece by piece, so that this program stays small: a child forked from
// a large parent would count the parent's pages in its own peak.
inline std::size_t writeLongTitleCatalog(const std::string& path, std::size_t titleBytes) {
  kestrova::Deflater deflater;
  std::size_t size = 0;
  auto add = [&](std::string_view piece) {
    deflater.add(piece);
    size += piece.size();
  };
  add(
      kestrova::utf8ToCp1251("[Общие]\r\nЗапрос при выходе=Нет\r\n[1]\r\nИмя=Диск\r\nТип=DVD\r\n"
                             "Название="));
  const std::string word = kestrova::utf8ToCp1251("Фильм film ");
  std::string block;
  while (block.size() < (std::size_t{1} << 20))
    block += word;
  block.resize(std::size_t{1} << 20);
  for (std::size_t left = titleBytes; left > 0;) {
    const std::size_t n = std::min(left, block.size());
    add(std::string_view(block).substr(0, n));
    left -= n;
  }
  add(kestrova::utf8ToCp1251("\r\nКачество=DVD Rip\r\n"));
  const std::string packed = deflater.finish();
  std::ofstream(path, std::ios::binary)
      .write(packed.data(), static_cast<std::streamsize>(packed.size()));
  return size;
}

}  // namespace kestrova::bench

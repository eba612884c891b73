#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "catalog/catalog.h"
#include "catalog/options.h"
#include "store/text_buffer.h"

namespace kestrova {

// The longest film text a load keeps; a longer one is cut to it and the load is partial.
// No real catalog comes near it: a text typed in the window is at most 32,767 characters,
// a file name 255 bytes, a path 4 KiB, a command-line argument 128 KiB. Beyond it a text
// is damage or malice, and keeping it whole would let a small ".pkb" make every copy that
// showing one film takes (the list, the form, the window's tree) a copy of gigabytes.
// Lines kept unread (keys this program does not know) are held to it as well.
inline constexpr std::size_t kLongestFilmText = std::size_t{1} << 20;

// What a catalog text held besides its films.
struct CatalogTextSummary {
  bool settings = false;  // a settings section
  std::size_t films = 0;  // films filed into the tree
};

// A fault that cost part of the catalog (UTF-8, for the user), told in the order the films
// were read: the first one is the one to show.
using CatalogFault = std::function<void(std::string problem)>;

// Reads a catalog text into the tree (which must be empty) and the options, in one pass from
// the text to the films, without an index of the text. The rules:
// - the text ends at its first zero byte; lines end at CR or LF; blanks and control bytes
//   around names, keys and values do not count; section names and keys match without
//   regard to the case of Latin and Windows-1251 Cyrillic letters; values stay as written;
// - the settings section "[Общие]" and the film sections "[1]", "[2]" … may stand anywhere
//   and in any order; the last section of a name wins whole, and within a section the last
//   line of a key; loading may turn sorting on, never off;
// - the films are the sections from 1 up to the first number without a section or without
//   a title; a gap or an untitled section before others is a fault;
// - a film text longer than kLongestFilmText is cut to it (a fault);
// - lines of a film section that hold no key of a film field, lines of the settings
//   section that hold no option, and sections of other names are kept in the tree for the
//   next save, each where it stood as far as the file's layout allows.
// Gives the front of the text back to the system as it goes. Throws StoreError when the
// tree would grow to many times the text (millions of tiny films are no catalog), and
// std::bad_alloc when memory runs out; the films filed until then stay in the tree.
CatalogTextSummary readCatalogText(TextBuffer& text, Catalog& catalog, Options& options,
                                   const CatalogFault& fault);

}  // namespace kestrova

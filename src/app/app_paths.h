#pragma once

#include <QString>

namespace kestrova {

// Where the catalog opened at start lives. Normally beside the program, with the program's
// name and ".pkb" (`programCatalog`); when that folder cannot be written (a program
// installed in /usr/bin), in the user's data folder instead, which is created.
QString startupCatalogPath(const QString& programCatalog);

// The full path of a document that ships with the program (the user manual), looked up in
// the installed share/doc/kestrova folder and beside the program in the build tree; empty
// when it is in neither.
QString shippedDocumentPath(const QString& fileName);

}  // namespace kestrova

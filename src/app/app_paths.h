#pragma once

#include <QString>

namespace kestrova {

// Where the catalog opened at start lives: in the user's data folder
// ($XDG_DATA_HOME/Kestrova, normally ~/.local/share/Kestrova, created here), named as the
// program with ".pkb", so that rebuilding, cleaning or reinstalling the program never
// touches it. The one exception is a catalog that already lies beside the program
// (`programCatalog`): a portable copy carried with the program goes on being used.
QString startupCatalogPath(const QString& programCatalog);

// The full path of a document that ships with the program (the user manual), looked up in
// the installed share/doc/kestrova folder and beside the program in the build tree; empty
// when it is in neither.
QString shippedDocumentPath(const QString& fileName);

}  // namespace kestrova

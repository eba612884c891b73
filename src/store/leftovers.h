#pragma once

#include <string>

namespace kestrova {

// Removes what writers of the catalog at `catalogPath` killed midway left behind: the
// temporaries of a save beside the catalog and its compressed twin ("films.pkb.XXXXXX")
// and those of frames in its frames folder ("<key>-<n>.jpg.XXXXXX"). Only a temporary that
// no live process holds locked goes, so a writer at work keeps its file. Called by the
// holder of the catalog's lock; failures are left for the next one.
void removeLeftovers(const std::string& catalogPath);

}  // namespace kestrova

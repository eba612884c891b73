#pragma once

namespace kestrova {

// The five on/off options; the catalog file stores them and the options dialog shows them.
struct Options {
  bool SortCB = false;
  bool AddToDiscCB = true;
  bool RemDiscCB = true;
  bool AutoSaveCB = true;
  bool EasyGenCB = false;

  bool operator==(const Options&) const = default;
};

}  // namespace kestrova

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "probe/avi_probe.h"

namespace kestrova {

// A disc layout: a folder that is one film (DVD-Video's VIDEO_TS). The probe, the whole-disc
// finder, the open dialog's filter and the scan know disc folders only through this table.
struct DiscLayout {
  std::string_view name;  // "DVD-Video"
  // Whether a folder of this name is the layout's disc folder (letter case aside).
  bool (*isDiscFolderName)(std::string_view folderName);
  // The file that stands for the disc folder in a dialog of files ("VIDEO_TS.IFO"), which
  // lies in it; empty when none does.
  std::string_view standInFile;
  // The film of the disc folder `discFolder` (UTF-8).
  ProbeResult (*probe)(const std::string& discFolder, char decimalSeparator);
};

// Every layout Kestrova reads.
std::span<const DiscLayout> discLayouts();

// The layout whose disc folder a folder of this name is; none for any other.
const DiscLayout* discLayoutOfFolderName(std::string_view folderName);

// The disc folder of `folder` (UTF-8): the folder itself when a layout recognises its name,
// or its first subfolder that a layout recognises.
struct DiscFolder {
  const DiscLayout* layout;
  std::string path;
};
std::optional<DiscFolder> discFolderOf(const std::string& folder);

// The layout whose stand-in file a file of this name is (letter case aside); none for any
// other.
const DiscLayout* discLayoutOfStandIn(std::string_view fileName);

}  // namespace kestrova

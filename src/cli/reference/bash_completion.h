#pragma once

#include <string>

namespace kestrova::cli {

// The bash completion of kestrova-cli, made from the table of subcommands: the subcommands,
// each one's options, the values its options take and the files its names stand for (films
// by every extension the probe reads, catalogs, reports, folders, option settings).
std::string bashCompletion();

}  // namespace kestrova::cli

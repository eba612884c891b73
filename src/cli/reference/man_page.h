#pragma once

#include <string>
#include <string_view>

namespace kestrova::cli {

// The man page kestrova-cli(1) made from `page`, a roff text in which "@VERSION@" and
// "@DATE@" are replaced and the lines "@SYNOPSIS@", "@COMMANDS@", "@OPTIONS@" (every command's
// options) and "@EXIT_STATUS@" become what the table of subcommands says. Throws std::runtime_error
// naming what the table lacks for the page (a subcommand or an option without its English sentence,
// a placeholder without its English word), so that the build stops rather than ship a page that
// lags.
std::string manPage(std::string_view page, std::string_view version, std::string_view date);

}  // namespace kestrova::cli

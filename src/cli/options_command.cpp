/*
 * Shows a catalog's options, first changing those given as NAME=on or NAME=off. runOptions parses
 * every setting into pairs of member pointer and value, then opens the catalog for reading if
 * there are none, or for change otherwise. Both paths end by printing the options the session
 * holds.
 */
#include <utility>
#include <vector>

#include "catalog_cli.h"
#include "terminal_ui.h"

namespace kestrova::cli {
namespace {

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool sameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

void show(const Options& options, std::ostream& out) {
  for (const auto& o : kOptionFields) {
    out << o.name << "=" << (options.*o.member ? "on" : "off") << "\t" << o.catalogKey << "\n";
  }
}

}  // namespace

int runOptions(const ParsedArgs& parsed, CliIo& io) {
  const Args& args = parsed.names;
  if (args.empty())
    return usageError(io, "не указан каталог");

  // Every setting is checked before the catalog is touched.
  std::vector<std::pair<bool Options::*, bool>> settings;
  // Starts at 1 because args[0] is the catalog's path.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto eq = a.find('=');
    const OptionField* found = nullptr;
    for (const auto& o : kOptionFields) {
      // An argument without "=" matches no option and so ends in the usage error below.
      if (eq != std::string::npos && sameAscii(std::string_view(a).substr(0, eq), o.name))
        found = &o;
    }
    const std::string value = eq == std::string::npos ? "" : a.substr(eq + 1);
    // The name may be in any case, but the value may not: "ON" is refused.
    if (!found || (value != "on" && value != "off")) {
      std::string names;
      for (const auto& o : kOptionFields)
        names += (names.empty() ? "" : ", ") + std::string(o.name);
      return usageError(io, "не понимаю «" + terminalText(a) +
                                "»: нужно ИМЯ=on или ИМЯ=off, где ИМЯ — одно из: " + names);
    }
    settings.emplace_back(found->member, value == "on");
  }

  TerminalUi ui(io, false);
  CatalogSession session(ui);
  if (settings.empty()) {
    if (openForReading(args[0], session, io) != kExitOk)
      return kExitFailure;
  } else {
    if (const int status =
            openForChange(args[0], session, io,
                          {CatalogLock::IfMissing::LeaveMissing, PartialCatalog::KeepIfAnyFilm});
        status != kExitOk)
      return status;
    // Works on a copy of the current options, so those not named keep their values. Settings apply
    // in the order given: after X=on X=off, X is off.
    Options options = session.options();
    for (const auto& [option, on] : settings)
      options.*option = on;
    session.setOptions(options);
    if (saveChanges(session, io) != kExitOk)
      return kExitFailure;
  }
  // Reached after a change only once saveChanges has succeeded, so a failed save prints no
  // options.
  show(session.options(), io.out);
  return finish(session);
}

}  // namespace kestrova::cli

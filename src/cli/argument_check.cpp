/*
 * Sorts a command line into names and options, lays out the option help and checks values meant
 * for the catalog. parseArguments fills a ParsedArgs, whose given options has and value then look
 * up. catalogTextArguments reads its values from there and passes each through catalogText. A
 * parsing fault is returned as text for the caller to show, while a bad catalog value is reported
 * through CliIo at once.
 */
#include "argument_check.h"

#include <algorithm>
#include <cstdio>

#include "terminal_text.h"
#include "text/cp1251.h"
#include "text/utf8.h"

namespace kestrova::cli {
namespace {

// Without the cast, a signed char would make every byte of a Cyrillic UTF-8 letter negative and so
// count it as a control character.
bool isControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

// The argument as the user could type it back: control characters as escapes.
std::string shown(const std::string& arg) {
  std::string out;
  for (char c : arg) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (isControl(c)) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  // Bytes that are not valid UTF-8 pass through the loop untouched and are replaced here.
  return replaceInvalidUtf8(out);
}

const OptionSpec* find(std::span<const OptionSpec> options, std::string_view name) {
  for (const OptionSpec& o : options) {
    if (o.name == name)
      return &o;
  }
  return nullptr;
}

}  // namespace

bool ParsedArgs::has(std::string_view option) const {
  return std::any_of(given.begin(), given.end(), [&](const auto& g) { return g.first == option; });
}

// Searches from the end, so the last of repeated options wins: "--title a --title b" gives "b". An
// option that takes no value yields an empty string; nullopt means it was not given.
std::optional<std::string> ParsedArgs::value(std::string_view option) const {
  for (auto g = given.rbegin(); g != given.rend(); ++g) {
    if (g->first == option)
      return g->second;
  }
  return std::nullopt;
}

std::optional<std::string> parseArguments(const std::vector<std::string>& args,
                                          std::span<const OptionSpec> options, ParsedArgs& out) {
  std::optional<std::string> problem;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" counts as a name, as does everything after "--".
    if (optionsEnded || a == "-" || !a.starts_with("-")) {
      out.names.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    if (problem)
      continue;  // only the first fault is told, but a later --help is still seen
    // Only the first "=" separates, so "--disc=A=B" gives the value "A=B". Without one, eq is npos
    // and substr takes the whole argument as the name.
    const auto eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const OptionSpec* option = find(options, name);
    if (!option) {
      problem = "неизвестный ключ «" + terminalText(a) + "»";
    } else if (option->value.empty()) {
      if (eq != std::string::npos)
        problem = "ключ " + name + " не принимает значения";
      else
        out.given.emplace_back(option->name, "");
    } else if (eq != std::string::npos) {
      out.given.emplace_back(option->name, a.substr(eq + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so "--title --help" sets the title to
      // "--help" and asks for no help.
      out.given.emplace_back(option->name, args[++i]);
    } else {
      problem = "после " + name + " нужно значение";
    }
  }
  // Help outranks a fault, so callers have to look at out.help before they take nullopt to mean
  // sound arguments.
  if (out.help)
    return std::nullopt;
  return problem;
}

// The table is static because the returned span only refers to it.
std::span<const OptionSpec> commonOptions() {
  static constexpr OptionSpec kCommon[] = {
      {"--help", "", "эта справка",
       "shows the usage and the options of the command (also -h); every command answers it"},
      {"--", "", "конец ключей: дальше только имена",
       "ends the options: every argument after it is a name (a catalog, a film, a folder), "
       "even one that begins with \"-\""},
  };
  return kCommon;
}

std::string optionsHelp(std::span<const OptionSpec> options) {
  const auto shown = [](const OptionSpec& o) {
    return std::string(o.name) + (o.value.empty() ? "" : " ") + std::string(o.value);
  };
  const std::span<const OptionSpec> kCommon = commonOptions();
  // Both lists share one width, measured in characters, since a Cyrillic letter takes two bytes in
  // UTF-8. With a width of 10, a left part of 6 characters gets 6 blanks after it.
  std::size_t width = 0;
  for (const auto list : {options, kCommon}) {
    for (const OptionSpec& o : list)
      width = std::max(width, utf8Length(shown(o)));
  }
  std::string out;
  for (const auto list : {options, kCommon}) {
    for (const OptionSpec& o : list) {
      const std::string left = shown(o);
      out +=
          "  " + left + std::string(width + 2 - utf8Length(left), ' ') + std::string(o.help) + "\n";
    }
  }
  return out;
}

std::optional<std::string> controlCharacterProblem(const std::string& text) {
  for (char c : text) {
    if (isControl(c)) {
      return "«" + shown(text) +
             "» содержит управляющий символ (перевод строки, табуляцию и т. п.): такое значение "
             "не годится ни для каталога, ни для имени нового файла";
    }
  }
  return std::nullopt;
}

// Returns the value in Windows-1251, or reports the first fault and returns nullopt. The
// conversion is checked by a round trip: if a character has no place in the code page, the text
// converted back differs from the input.
std::optional<std::string> catalogText(std::string_view what, const std::string& utf8, CliIo& io) {
  if (const auto problem = controlCharacterProblem(utf8)) {
    complain(io) << what << ": " << *problem << "\n";
  } else if (!isValidUtf8(utf8)) {
    complain(io) << what << ": значение не в кодировке UTF-8\n";
  } else if (std::string cp1251 = utf8ToCp1251(utf8); cp1251ToUtf8(cp1251) != utf8) {
    complain(io) << what << ": «" << terminalText(utf8)
                 << "» содержит символы, которых нет в кодировке Windows-1251\n";
  } else {
    return cp1251;
  }
  return std::nullopt;
}

std::optional<CatalogTexts> catalogTextArguments(const ParsedArgs& args, CliIo& io) {
  CatalogTexts texts;
  // Kept as a flag so that the loop goes on after a bad value and the user hears of every bad
  // option in one run. An option not given leaves its text unset, which is no fault here.
  bool sound = true;
  for (const auto& [option, text] : {std::pair{"--disc", &texts.disc},
                                     {"--type", &texts.type},
                                     {"--quality", &texts.quality},
                                     {"--title", &texts.title}}) {
    if (const std::optional<std::string> utf8 = args.value(option)) {
      *text = catalogText(option, *utf8, io);
      sound = sound && text->has_value();
    }
  }
  return sound ? std::optional(std::move(texts)) : std::nullopt;
}

}  // namespace kestrova::cli

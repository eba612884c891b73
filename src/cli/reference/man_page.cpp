#include "man_page.h"

#include <span>
#include <stdexcept>
#include <vector>

#include "subcommands.h"

namespace kestrova::cli {
namespace {

// Text as roff shows it: a backslash and a minus written so that groff takes them
// literally (a plain "-" may become a hyphen, and an option must be typed with a minus).
std::string escaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else if (text.substr(i).starts_with("…")) {
      out += "...";
      i += std::string_view("…").size() - 1;
    } else
      out += c;
  }
  return out;
}

std::string bold(std::string_view text) {
  return "\\fB" + escaped(text) + "\\fR";
}

std::string italic(std::string_view text) {
  return "\\fI" + escaped(text) + "\\fR";
}

std::string_view englishPlaceholder(std::string_view shown) {
  for (const Placeholder& p : placeholders()) {
    if (p.shown == shown)
      return p.manual;
  }
  throw std::runtime_error("the placeholder \"" + std::string(shown) +
                           "\" has no English word in placeholders()");
}

bool isEnglishPlaceholder(std::string_view word) {
  for (const Placeholder& p : placeholders()) {
    if (p.manual == word)
      return true;
  }
  return false;
}

bool isOptionLetter(char c) {
  return (c >= 'a' && c <= 'z') || c == '-';
}

// A capital letter of the Russian alphabet in UTF-8 (А–Я, Ё).
std::size_t cyrillicCapitalLength(std::string_view text) {
  if (text.size() < 2)
    return 0;
  const auto a = static_cast<unsigned char>(text[0]);
  const auto b = static_cast<unsigned char>(text[1]);
  return a == 0xD0 && ((b >= 0x90 && b <= 0xAF) || b == 0x81) ? 2 : 0;
}

// A synopsis of the table ("add КАТАЛОГ --disc ИМЯ [--yes] ФАЙЛ…") as a roff line: the
// names in bold, the placeholders in italic and in English.
std::string synopsisLine(std::string_view synopsis) {
  std::string out = bold("kestrova-cli") + " ";
  std::size_t i = 0;
  while (i < synopsis.size() && synopsis[i] != ' ')
    ++i;
  out += bold(synopsis.substr(0, i));
  while (i < synopsis.size()) {
    const std::string_view rest = synopsis.substr(i);
    if (rest.starts_with("--")) {
      std::size_t n = 2;
      while (n < rest.size() && isOptionLetter(rest[n]))
        ++n;
      out += bold(rest.substr(0, n));
      i += n;
    } else if (cyrillicCapitalLength(rest) > 0) {
      std::size_t n = 0;
      while (const std::size_t letter = cyrillicCapitalLength(rest.substr(n)))
        n += letter;
      out += italic(englishPlaceholder(rest.substr(0, n)));
      i += n;
    } else {
      std::size_t n = 1;
      while (n < rest.size() && rest[n] != '-' && cyrillicCapitalLength(rest.substr(n)) == 0)
        ++n;
      out += escaped(rest.substr(0, n));
      i += n;
    }
  }
  return out;
}

// An English sentence of the table as roff text: options in bold, placeholders in italic,
// one sentence a line (as roff wants, so that it spaces sentences as such).
std::string runningText(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view word = text.substr(i, end - i);
    // The word without what may stand around it: "(--txt)," is --txt.
    std::size_t first = 0;
    while (first < word.size() && (word[first] == '(' || word[first] == '"'))
      ++first;
    std::size_t last = word.size();
    while (last > first &&
           std::string_view(".,;:)\"").find(word[last - 1]) != std::string_view::npos)
      --last;
    const std::string_view core = word.substr(first, last - first);
    const std::string lead = escaped(word.substr(0, first));
    const std::string trail = escaped(word.substr(last));
    if (core.starts_with("--") && core.size() > 2 &&
        core.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string_view::npos)
      out += lead + bold(core) + trail;
    else if (isEnglishPlaceholder(core))
      out += lead + italic(core) + trail;
    else
      out += escaped(word);
    if (end < text.size())
      out += word.ends_with('.') || word.ends_with(".)") ? "\n" : " ";
    i = end + 1;
  }
  // A line that begins with a dot or a quote would be taken for a request.
  std::string safe;
  bool lineStart = true;
  for (char c : out) {
    if (lineStart && (c == '.' || c == '\''))
      safe += "\\&";
    safe += c;
    lineStart = c == '\n';
  }
  return safe + "\n";
}

// An option's sentence of the table ("prints JSON") as the man page's sentence ("Prints
// JSON.").
std::string sentence(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z')
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  if (!out.empty() && std::string_view(".!?").find(out.back()) == std::string_view::npos)
    out += '.';
  return out;
}

std::string optionHeading(const OptionSpec& option) {
  std::string heading = bold(option.name);
  if (!option.value.empty())
    heading += " " + italic(englishPlaceholder(option.value));
  return heading;
}

std::string synopsisSection() {
  std::string out;
  std::size_t count = 0;
  const Subcommand* all = subcommands(count);
  for (const Subcommand& s : std::span(all, count)) {
    // "frames КАТАЛОГ ФАЙЛ… | frames КАТАЛОГ --prune" is two ways to call it: two lines.
    const std::string separator = " | " + std::string(s.name) + " ";
    std::string_view synopsis = s.synopsis;
    for (;;) {
      const std::size_t at = synopsis.find(separator);
      out += synopsisLine(synopsis.substr(0, at)) + "\n.br\n";
      if (at == std::string_view::npos)
        break;
      synopsis.remove_prefix(at + 3);
    }
  }
  return out;
}

std::string commandsSection() {
  std::string out;
  std::size_t count = 0;
  const Subcommand* all = subcommands(count);
  for (const Subcommand& s : std::span(all, count)) {
    if (s.manual.empty())
      throw std::runtime_error("the subcommand " + std::string(s.name) +
                               " has no English paragraph (Subcommand::manual)");
    out += ".TP\n.B " + escaped(s.name) + "\n" + runningText(s.manual);
    if (s.options.empty())
      continue;
    out += ".RS\n";
    for (const OptionSpec& option : s.options) {
      if (option.manual.empty())
        throw std::runtime_error("the option " + std::string(option.name) + " of " +
                                 std::string(s.name) +
                                 " has no English sentence (OptionSpec::manual)");
      out += ".TP\n" + optionHeading(option) + "\n" + runningText(sentence(option.manual));
    }
    out += ".RE\n";
  }
  return out;
}

std::string commonOptionsSection() {
  std::string out;
  for (const OptionSpec& option : commonOptions())
    out += ".TP\n" + optionHeading(option) + "\n" + runningText(sentence(option.manual));
  return out;
}

std::string exitStatusSection() {
  std::string out;
  for (const ExitStatus& status : exitStatuses())
    out += ".TP\n.B " + std::to_string(status.code) + "\n" + runningText(status.manual);
  return out;
}

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

std::string manPage(std::string_view page, std::string_view version, std::string_view date) {
  std::string out(page);
  for (std::string_view marker :
       {"\n@SYNOPSIS@\n", "\n@COMMANDS@\n", "\n@OPTIONS@\n", "\n@EXIT_STATUS@\n"}) {
    if (out.find(marker) == std::string::npos)
      throw std::runtime_error("the page has no line " +
                               std::string(marker.substr(1, marker.size() - 2)));
  }
  replaceAll(out, "@VERSION@", version);
  replaceAll(out, "@DATE@", date);
  replaceAll(out, "\n@SYNOPSIS@\n", "\n" + synopsisSection());
  replaceAll(out, "\n@COMMANDS@\n", "\n" + commandsSection());
  replaceAll(out, "\n@OPTIONS@\n", "\n" + commonOptionsSection());
  replaceAll(out, "\n@EXIT_STATUS@\n", "\n" + exitStatusSection());
  return out;
}

}  // namespace kestrova::cli

#include "bash_completion.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "catalog_cli.h"
#include "probe/film_formats.h"
#include "reports/report_kinds.h"
#include "session/film_choices.h"
#include "subcommands.h"
#include "text/cp1251.h"

namespace kestrova::cli {
namespace {

// The name the completion script gives a kind of argument.
std::string_view kindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::Text:
      return "text";
    case ArgumentKind::Catalog:
      return "catalog";
    case ArgumentKind::Film:
      return "film";
    case ArgumentKind::Folder:
      return "folder";
    case ArgumentKind::Report:
      return "report";
    case ArgumentKind::OptionSetting:
      return "setting";
    case ArgumentKind::DiscType:
      return "disc-type";
    case ArgumentKind::Quality:
      return "quality";
  }
  return "text";
}

// A text as one word of bash, taken literally.
std::string quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Words one a line, as $'…' so that bash reads the line breaks.
std::string lines(const std::vector<std::string>& words) {
  std::string out = "$'";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0)
      out += "\\n";
    for (char c : words[i]) {
      if (c == '\'' || c == '\\')
        out += '\\';
      out += c;
    }
  }
  return out + "'";
}

// An extglob of file extensions, each in lower and upper case: '@(pkb|PKB|ini|INI)'.
std::string extensionGlob(const std::vector<std::string_view>& extensions) {
  std::string out = "@(";
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    std::string_view e = extensions[i];
    if (e.starts_with('.'))
      e.remove_prefix(1);
    std::string upper(e);
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (i > 0)
      out += '|';
    out.append(e).append("|").append(upper);
  }
  return quoted(out + ")");
}

std::vector<std::string> utf8Words(std::span<const char* const> cp1251Words) {
  std::vector<std::string> out;
  for (const char* word : cp1251Words)
    out.push_back(cp1251ToUtf8(word));
  return out;
}

std::string offerFunction() {
  std::vector<std::string_view> films(filmExtensions().begin(), filmExtensions().end());
  std::vector<std::string> settings;
  for (const OptionField& option : kOptionFields) {
    settings.push_back(std::string(option.name) + "=on");
    settings.push_back(std::string(option.name) + "=off");
  }
  std::string out =
      "# Offers what fits a name or an option's value of the kind $1.\n"
      "_kestrova_cli_offer() {\n"
      "  case $1 in\n";
  out += "    catalog) _kestrova_cli_files " + extensionGlob({".pkb", ".ini"}) + " ;;\n";
  out += "    film) _kestrova_cli_files " + extensionGlob(films) + " ;;\n";
  std::vector<std::string_view> reports;
  for (const ReportKindInfo& kind : reportKinds()) {
    if (std::find(reports.begin(), reports.end(), kind.extension) == reports.end())
      reports.push_back(kind.extension);
  }
  out += "    report) _kestrova_cli_files " + extensionGlob(reports) + " ;;\n";
  out +=
      "    folder)\n"
      "      local IFS=$'\\n'\n"
      "      COMPREPLY=($(compgen -d -- \"$cur\"))\n"
      "      compopt -o filenames 2>/dev/null ;;\n";
  out += "    setting) _kestrova_cli_words " + lines(settings) + " ;;\n";
  out += "    disc-type) _kestrova_cli_words " + lines(utf8Words(kDiscTypes)) + " ;;\n";
  out += "    quality) _kestrova_cli_words " + lines(utf8Words(kQualities)) + " ;;\n";
  out += "  esac\n}\n";
  return out;
}

std::string subcommandCases() {
  std::string out;
  std::size_t count = 0;
  const Subcommand* all = subcommands(count);
  for (const Subcommand& s : std::span(all, count)) {
    std::string options, valued, names;
    for (const OptionSpec& option : s.options) {
      options.append(options.empty() ? "" : " ").append(option.name);
      if (!option.value.empty()) {
        valued.append(valued.empty() ? "" : " ")
            .append(option.name)
            .append("=")
            .append(kindName(option.kind));
      }
    }
    for (std::size_t i = 0; i < s.operands.size(); ++i) {
      names.append(i > 0 ? " " : "").append(kindName(s.operands[i]));
      if (s.lastRepeats && i + 1 == s.operands.size())
        names += "...";
    }
    out += "    " + std::string(s.name) + ") options=" + quoted(options) +
           " valued=" + quoted(valued) + " names=" + quoted(names) + " ;;\n";
  }
  return out;
}

std::string subcommandNames() {
  std::string out;
  std::size_t count = 0;
  const Subcommand* all = subcommands(count);
  for (const Subcommand& s : std::span(all, count))
    out += std::string(s.name) + " ";
  return out + "--help --version";
}

}  // namespace

std::string bashCompletion() {
  std::string out =
      "# Bash completion for kestrova-cli: its subcommands, their options, the values the\n"
      "# options take and the files its names stand for.\n"
      "# Made at build time from kestrova-cli's table of subcommands: do not edit.\n"
      "# SPDX-License-Identifier: GPL-3.0-or-later\n"
      "\n"
      "_kestrova_cli_files() {\n"
      "  # $1: an extglob of extensions, e.g. '@(pkb|ini)'; folders are always offered.\n"
      "  local IFS=$'\\n'\n"
      "  COMPREPLY=($(compgen -o plusdirs -f -X \"!*.$1\" -- \"$cur\"))\n"
      "  compopt -o filenames 2>/dev/null\n"
      "}\n"
      "\n"
      "_kestrova_cli_words() {\n"
      "  # $1: the words, one a line; a blank inside a word is escaped as bash inserts it.\n"
      "  local IFS=$'\\n'\n"
      "  COMPREPLY=($(compgen -W \"$1\" -- \"$cur\"))\n"
      "  COMPREPLY=(\"${COMPREPLY[@]// /\\\\ }\")\n"
      "}\n"
      "\n";
  out += offerFunction();
  out +=
      "\n"
      "_kestrova_cli() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
      "  if ((COMP_CWORD == 1)); then\n"
      "    COMPREPLY=($(compgen -W " +
      quoted(subcommandNames()) +
      " -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "\n"
      "  # Each subcommand's options, those that take a value with the kind of the value, and\n"
      "  # the kinds of its names in order (\"...\": the last may be given again and again).\n"
      "  local options valued names\n"
      "  case ${COMP_WORDS[1]} in\n";
  out += subcommandCases();
  out +=
      "    *) return ;;\n"
      "  esac\n"
      "\n"
      "  # Which name this is, options and their values left out; after \"--\" every word is\n"
      "  # a name, and \"-\" alone is one.\n"
      "  local i word kind position=0 ended=0\n"
      "  for ((i = 2; i < COMP_CWORD; i++)); do\n"
      "    word=${COMP_WORDS[i]}\n"
      "    if ((ended)) || [[ $word == - || $word != -* ]]; then\n"
      "      ((position++))\n"
      "    elif [[ $word == -- ]]; then\n"
      "      ended=1\n"
      "    elif [[ \" $valued \" == *\" $word=\"* ]]; then\n"
      "      if ((i + 1 == COMP_CWORD)); then\n"
      "        kind=\" $valued \"\n"
      "        kind=${kind#*\" $word=\"}\n"
      "        _kestrova_cli_offer \"${kind%% *}\"\n"
      "        return\n"
      "      fi\n"
      "      ((i++))\n"
      "    fi\n"
      "  done\n"
      "\n"
      "  if ((!ended)) && [[ $cur == -?* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$options --help\" -- \"$cur\"))\n"
      "    return\n"
      "  fi\n"
      "\n"
      "  local kinds=($names)\n"
      "  if ((position < ${#kinds[@]})); then\n"
      "    kind=${kinds[position]}\n"
      "  else\n"
      "    kind=${kinds[${#kinds[@]} - 1]}\n"
      "    [[ $kind == *... ]] || return\n"
      "  fi\n"
      "  _kestrova_cli_offer \"${kind%...}\"\n"
      "}\n"
      "\n"
      "complete -F _kestrova_cli kestrova-cli\n";
  return out;
}

}  // namespace kestrova::cli

# Bash completion for kestrova-cli: subcommands, their options, catalog files (.pkb, .ini),
# AVI files, folders, option names and the lists' usual disc types and qualities.
# SPDX-License-Identifier: GPL-3.0-or-later

_kestrova_cli_files() {
  # $1: a glob of extensions, e.g. '@(pkb|ini)'; folders are always offered.
  local IFS=$'\n'
  COMPREPLY=($(compgen -o plusdirs -f -X "!*.$1" -- "$cur"))
  compopt -o filenames 2>/dev/null
}

_kestrova_cli() {
  local cur prev words cword
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  local commands="list convert sort options probe add report scan find frames"

  if ((COMP_CWORD == 1)); then
    COMPREPLY=($(compgen -W "$commands --help" -- "$cur"))
    return
  fi

  local command=${COMP_WORDS[1]}
  # Values of the options that take one.
  case $prev in
    --type)
      COMPREPLY=($(compgen -W "CD DVD DVD-DL Blu-Ray" -- "$cur"))
      return ;;
    --quality)
      local IFS=$'\n'
      COMPREPLY=($(compgen -W $'Cam Rip\nDVD Rip\nHDTV Rip\nTV Rip\nTS\nWP' -- "$cur"))
      COMPREPLY=("${COMPREPLY[@]// /\\ }")
      return ;;
    --disc | --title)
      return ;;
  esac

  # Which positional argument this is, options and their values left out.
  local i position=0
  for ((i = 2; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --disc | --quality | --type | --title) ((i++)) ;;
      -*) ;;
      *) ((position++)) ;;
    esac
  done

  if [[ $cur == -* ]]; then
    local options=""
    case $command in
      list | probe) options="--json" ;;
      add) options="--disc --quality --type --title --yes" ;;
      report) options="--brief --txt --html --browse --no-frames --csv --raw" ;;
      scan) options="--disc --type --quality --frames --yes --dry-run" ;;
      frames) options="--prune --dry-run" ;;
    esac
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    return
  fi

  case $command in
    list | sort | find)
      ((position == 0)) && _kestrova_cli_files '@(pkb|PKB|ini|INI)' ;;
    convert)
      _kestrova_cli_files '@(pkb|PKB|ini|INI)' ;;
    options)
      if ((position == 0)); then
        _kestrova_cli_files '@(pkb|PKB|ini|INI)'
      else
        COMPREPLY=($(compgen -W "AutoSaveCB=on AutoSaveCB=off SortCB=on SortCB=off \
AddToDiscCB=on AddToDiscCB=off RemDiscCB=on RemDiscCB=off EasyGenCB=on EasyGenCB=off" -- "$cur"))
      fi ;;
    probe)
      _kestrova_cli_files '@(avi|AVI)' ;;
    add)
      if ((position == 0)); then
        _kestrova_cli_files '@(pkb|PKB|ini|INI)'
      else
        _kestrova_cli_files '@(avi|AVI)'
      fi ;;
    report)
      if ((position == 0)); then
        _kestrova_cli_files '@(pkb|PKB|ini|INI)'
      else
        _kestrova_cli_files '@(txt|htm|html|csv)'
      fi ;;
    frames)
      if ((position == 0)); then
        _kestrova_cli_files '@(pkb|PKB|ini|INI)'
      else
        _kestrova_cli_files '@(avi|AVI|mkv|MKV|mp4|MP4|vob|VOB|mpg|MPG|wmv|WMV)'
      fi ;;
    scan)
      if ((position == 0)); then
        _kestrova_cli_files '@(pkb|PKB|ini|INI)'
      elif ((position == 1)); then
        local IFS=$'\n'
        COMPREPLY=($(compgen -d -- "$cur"))
        compopt -o filenames 2>/dev/null
      fi ;;
  esac
}

complete -F _kestrova_cli kestrova-cli

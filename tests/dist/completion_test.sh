#!/bin/bash
# The bash completion of kestrova-cli, asked as bash asks it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared. Run from any folder: COMPLETION names the script.
set -u
. "$COMPLETION"
extglob_was=$(shopt -p extglob)
shopt -s extglob

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p "Фильмы 2004" sub
touch films.pkb old.ini notes.txt Matrix.avi ALIEN.AVI

failures=0
# expect "words…" -- "expected replies…" (sorted, one per word; a reply with a blank is
# written with a backslash before it, as bash inserts it)
expect() {
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kestrova_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line' gave '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

expect "kestrova-cli " "--help add convert find frames list options probe report scan sort"
expect "kestrova-cli s" "scan sort"
expect "kestrova-cli fr" "frames"
expect "kestrova-cli list " "films.pkb old.ini sub Фильмы 2004"
expect "kestrova-cli list --" "--help --json"
expect "kestrova-cli add films.pkb " "ALIEN.AVI Matrix.avi sub Фильмы 2004"
expect "kestrova-cli add films.pkb --disc X --type " "Blu-Ray CD DVD DVD-DL"
expect "kestrova-cli add films.pkb --type D" "DVD DVD-DL"
expect "kestrova-cli add --quality D" 'DVD\ Rip'
expect "kestrova-cli add films.pkb --" "--disc --help --quality --title --type --yes"
expect "kestrova-cli scan films.pkb " "sub Фильмы 2004"
expect "kestrova-cli scan --quality TS films.pkb Ф" "Фильмы 2004"
expect "kestrova-cli scan films.pkb sub --d" "--disc --dry-run"
expect "kestrova-cli scan films.pkb sub --f" "--frames"
expect "kestrova-cli frames " "films.pkb old.ini sub Фильмы 2004"
expect "kestrova-cli frames films.pkb " "ALIEN.AVI Matrix.avi sub Фильмы 2004"
expect "kestrova-cli frames films.pkb --" "--dry-run --help --prune"
expect "kestrova-cli options films.pkb Sort" "SortCB=off SortCB=on"
expect "kestrova-cli report films.pkb " "notes.txt sub Фильмы 2004"
expect "kestrova-cli report films.pkb page.html --" "--brief --browse --csv --help --html --no-frames --raw --txt"
expect "kestrova-cli report films.pkb page.html --b" "--brief --browse"
expect "kestrova-cli find films.pkb " ""

eval "$extglob_was"
if ((failures > 0)); then
  exit 1
fi
echo "all completions as expected"

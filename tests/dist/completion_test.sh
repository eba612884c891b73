#!/bin/bash
# The bash completion of kestrova-cli, asked as bash asks it: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared; and registered with `complete` for kestrova-cli. Run from
# any folder: COMPLETION names the script (made at build time from the option table).
set -u
. "$COMPLETION"
extglob_was=$(shopt -p extglob)
shopt -s extglob

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir -p "Фильмы 2004" sub
touch films.pkb old.ini notes.txt Matrix.avi ALIEN.AVI Alien.mkv DISC.VOB clip.m2ts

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

films="ALIEN.AVI Alien.mkv DISC.VOB Matrix.avi clip.m2ts sub Фильмы 2004"
catalogs="films.pkb old.ini sub Фильмы 2004"
expect "kestrova-cli " "--help --version add convert dupes find frames list options probe report scan set sort stats"
expect "kestrova-cli s" "scan set sort stats"
expect "kestrova-cli fr" "frames"
expect "kestrova-cli list " "$catalogs"
expect "kestrova-cli list --" "--help --json"
expect "kestrova-cli stats --" "--help --json"
expect "kestrova-cli dupes " "$catalogs"
expect "kestrova-cli convert films.pkb " "$catalogs"
expect "kestrova-cli sort films.pkb " ""
expect "kestrova-cli probe " "$films"
expect "kestrova-cli probe Matrix.avi A" "ALIEN.AVI Alien.mkv"
expect "kestrova-cli probe -- " "$films"
expect "kestrova-cli add films.pkb " "$films"
expect "kestrova-cli add films.pkb --disc X --type " "Blu-Ray CD DVD DVD-DL"
expect "kestrova-cli add films.pkb --type D" "DVD DVD-DL"
expect "kestrova-cli add --quality D" 'DVD\ Rip'
expect "kestrova-cli add --title " ""
expect "kestrova-cli add --disc films.pkb " "$catalogs"
expect "kestrova-cli add films.pkb --" "--disc --help --quality --title --type --yes"
expect "kestrova-cli scan films.pkb " "sub Фильмы 2004"
expect "kestrova-cli scan --quality TS films.pkb Ф" "Фильмы 2004"
expect "kestrova-cli scan films.pkb sub --d" "--disc --dry-run"
expect "kestrova-cli scan films.pkb sub --f" "--frames"
expect "kestrova-cli scan films.pkb sub " ""
expect "kestrova-cli set films.pkb --" "--disc --film --help"
expect "kestrova-cli find films.pkb x --" "--help --in"
expect "kestrova-cli frames " "$catalogs"
expect "kestrova-cli frames films.pkb " "$films"
expect "kestrova-cli frames films.pkb --" "--dry-run --help --prune"
expect "kestrova-cli options films.pkb Sort" "SortCB=off SortCB=on"
expect "kestrova-cli options films.pkb SortCB=on E" "EasyGenCB=off EasyGenCB=on"
expect "kestrova-cli report films.pkb " "notes.txt sub Фильмы 2004"
expect "kestrova-cli report films.pkb page.html --" "--brief --browse --csv --help --html --no-frames --raw --txt"
expect "kestrova-cli report films.pkb page.html --b" "--brief --browse"
expect "kestrova-cli find films.pkb " ""
expect "kestrova-cli nonsense " ""

# Bash calls that very function for kestrova-cli.
function_of=$(complete -p kestrova-cli)
if [[ $function_of != *"-F _kestrova_cli kestrova-cli" ]]; then
  echo "FAIL: kestrova-cli is completed by '$function_of'"
  failures=$((failures + 1))
fi
eval "$extglob_was"
if ((failures > 0)); then
  exit 1
fi
echo "all completions as expected"

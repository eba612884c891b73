#!/bin/sh
# Each man page formats without a single warning from man and groff. When CLI names
# kestrova-cli, its page names every subcommand and every option the program itself lists in
# its --help: the page is made from the same table, and this asks the program, not the table.
set -u
status=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
  # The page says what it is about: its NAME section names the program.
  name=$(basename "$page" .1)
  if ! LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -q "^ *$name  *- "; then
    echo "$page: no NAME line for $name"
    status=1
  fi
  if [ "$name" = kestrova-cli ] && [ -n "${CLI:-}" ]; then
    # The synopses as rendered (in ASCII, so that minus signs read as typed); the paragraphs
    # of the commands and their options as the page's own lines.
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E ascii -l "$page" 2>/dev/null | col -b)
    starts() { S="$1" awk 'index($0, ENVIRON["S"]) == 1 { found = 1 } END { exit !found }' "$page"; }
    commands=$("$CLI" --help | sed -n 's/^  kestrova-cli \([a-z]*\) .*/\1/p')
    if [ -z "$commands" ]; then
      echo "$CLI --help lists no subcommand"
      status=1
    fi
    for command in $commands; do
      if ! grep -qxF ".B $command" "$page"; then
        echo "$page: no paragraph for the subcommand $command"
        status=1
      fi
      if ! printf '%s\n' "$text" | grep -q "^ *kestrova-cli $command "; then
        echo "$page: no synopsis of the subcommand $command"
        status=1
      fi
      for option in $("$CLI" "$command" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
        if ! starts "\\fB$(printf '%s' "$option" | sed 's/-/\\-/g')\\fR"; then
          echo "$page: the option $option of $command is not described"
          status=1
        fi
      done
    done
    for code in 0 1 2; do
      if ! sed -n '/^\.SH EXIT STATUS/,/^\.SH [^E]/p' "$page" | grep -qxF ".B $code"; then
        echo "$page: the exit status $code is not described"
        status=1
      fi
    done
  fi
done
exit $status

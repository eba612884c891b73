#!/bin/sh
# Each man page formats without a single warning from man and groff.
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
done
exit $status
